#pragma once
// Names of the cases of parameterized tests: the case's own name made a valid
// test name, so that a test's full name says which case it runs and stays
// the same from run to run (the default, the case's index, does neither).
#include <gtest/gtest.h>

#include <cctype>
#include <string>

// Letters, digits and underscores are kept; anything else becomes an underscore.
inline std::string TestCaseName(std::string name)
{
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name.empty() ? std::string("_") : name;
}

// The name generator of INSTANTIATE_TEST_SUITE_P for parameters with a Name.
struct TNamedCase {
    template <class T>
    std::string operator()(const ::testing::TestParamInfo<T>& info) const
    {
        return TestCaseName(info.param.Name);
    }
};
