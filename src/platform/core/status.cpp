/*
 * Builds failures and stops the program when one is used as a value. Only the message is escaped
 * to one line; the source is kept as given.
 */
#include "platform/core/status.h"

#include <cstdio>
#include <cstdlib>

#include "platform/core/json_text.h"

namespace platform {

Status Status::failure(Fault fault, std::string source, const std::string& message) {
    assert(fault != Fault::None && "a failure needs a fault; Status{} is success");
    Status s;
    s.fault_ = fault;
    s.source_ = std::move(source);
    s.message_ = oneLine(message);
    return s;
}

void abortOnFailedResult(const Status& status) {
    std::fprintf(stderr, "a failed Result was used as a value (check ok() first): %s\n", status.message().c_str());
    std::abort();
}

}  // namespace platform
