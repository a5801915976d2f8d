// Test names for parameterised cases that carry a `name`.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace ga::test {

struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& p) const {
        return p.param.name;
    }
};

}  // namespace ga::test
