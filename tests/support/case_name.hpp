// Test names for tables of cases whose rows carry a `name`:
//     INSTANTIATE_TEST_SUITE_P(Group, SomeTest, ::testing::ValuesIn(kCases), CaseName{});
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
