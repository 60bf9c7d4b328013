// The storage tests' names for the shared temporary-directory helper.
#pragma once

#include "support/temp_dir.h"

namespace storage_test {
using namespace test_support;
}  // namespace storage_test
