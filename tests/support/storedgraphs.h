// Graphs as a worksheet file stores them, for the tests that open files whose stored values are
// whole or damaged: the Base64 of two points' values and the element of a graph that holds them.
#pragma once

#include <string>

namespace rv::test {

// The doubles 0 and 1, and 2 and 3, as Base64 of their little-endian bytes.
inline constexpr char kStoredZeroOne[] = "AAAAAAAAAAAAAAAAAADwPw==";
inline constexpr char kStoredTwoThree[] = "AAAAAAAAAEAAAAAAAAAAAAAAAAAAAAhAAAAAAAAAAAA=";

// The element Graph<n> of a graph of two points named `name`, its X values stored as `xs` and its
// Y values 2 and 3.
inline std::string StoredGraph(int n, const std::string& name, const std::string& xs)
{
    const std::string element = "Graph" + std::to_string(n);
    return "<" + element + "><Points>2</Points><Name>" + name + "</Name><XValuesBase64><![CDATA[" + xs
        + "]]></XValuesBase64><YValuesBase64><![CDATA[" + kStoredTwoThree + "]]></YValuesBase64></" + element + ">";
}

} // namespace rv::test
