// Status and Result<T>: the outcome of an operation that can fail for reasons outside the program
// (a file missing, damaged or not writable; a broken scene, prefab or script; a bad command line;
// a level layout). Programming errors stay asserts; this is only for what the outside gets wrong.
//
//   Status save(...) {
//       if (bad) return Status::failure(Fault::Invalid, path, path + ": entry 3: unknown key 'prss'");
//       return {};                                       // success
//   }
//   Result<std::string> text = readTextFile(path);       // a value or a failure
//   if (!text) return text.status();                     // pass the failure on as it stands
//   use(*text);
//   if (Status s = writeOutputFile(path, dump); !s) err << "isle-conquest: " << s.message() << "\n";
//
// message() is the one line a player or a log sees, complete (it already names the file, entry
// and field, in the reader's own words), so callers pass it on word for word and add only their
// own prefix. source() is the file, option or layout it came from. fault() tells the recoveries
// apart where they differ (a missing save is written fresh, a damaged one kept aside, a FIFO left alone).
//
// A reader whose faults turn up many calls deep (a field codec inside a nested prefab, a key path
// in a levelgen section) may throw its own exception inside its .cpp and turn it into the Status
// at its public functions, so its callers never see it (the scene loader's SceneError, with the
// field codecs' FieldError under it; levelgen's LayoutError). The one exception a caller still
// meets is RunLimitError, thrown out of Engine::frame when a scene piles too many bodies at one place.
#pragma once

#include <cassert>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace platform {

enum class Fault : uint8_t {
    None,        // success
    Missing,     // nothing of that name
    Failed,      // there, but it could not be read or written (permissions, a directory, too large, I/O)
    NotRegular,  // a FIFO, a device or a socket: never opened, as reading one may block or never end
    Invalid,     // read, but what it holds cannot be used (syntax, an unknown key, a value out of range)
};

class [[nodiscard]] Status {
public:
    Status() = default;  // success
    // `message` is made one line (control characters escaped), whatever the file held.
    static Status failure(Fault fault, std::string source, const std::string& message);

    bool ok() const { return fault_ == Fault::None; }
    explicit operator bool() const { return ok(); }
    Fault fault() const { return fault_; }
    const std::string& source() const { return source_; }    // empty on success
    const std::string& message() const { return message_; }  // empty on success

private:
    Fault fault_ = Fault::None;
    std::string source_, message_;
};

// Prints the failure's message and aborts: Result::value() of a failed result.
[[noreturn]] void abortOnFailedResult(const Status& status);

// A value, or the Status of why there is none.
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}  // NOLINT: a value converts, as a return statement wants
    Result(Status failure) : status_(std::move(failure)) {  // NOLINT: so does a failure
        assert(!status_.ok() && "a Result without a value needs a failed Status");
    }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    const Status& status() const { return status_; }

    // The value; asking a failed result for it is a programming error (the message is printed first).
    T& value() & { return check(), *value_; }
    const T& value() const& { return check(), *value_; }
    T&& value() && { return check(), std::move(*value_); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

private:
    void check() const {
        if (!value_) abortOnFailedResult(status_);
    }

    std::optional<T> value_;
    Status status_;
};

}  // namespace platform
