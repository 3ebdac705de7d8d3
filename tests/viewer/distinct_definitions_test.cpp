#include "viewer/file/distinct_definitions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace viewer {
namespace {

std::vector<std::string> texts_of(const DistinctDefinitions& definitions) {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < definitions.size(); ++i) texts.emplace_back(definitions[i].view());
    return texts;
}

// Texts that differ in one byte only, of every length a definition's text may have, come
// in again and again in other orders: each is kept once, in the order it first came, up to
// the most that slot assignment can use.
TEST(DistinctDefinitions, KeepsEachTextOnceInTheOrderItCame) {
    std::vector<std::string> texts;
    for (int i = 10; i < 22; ++i) texts.push_back("2550000" + std::to_string(i));
    for (std::size_t length = 0; length < 9; ++length) texts.push_back(std::string(length, '7'));
    for (const std::size_t kept : {std::size_t{3}, std::size_t{17}, texts.size()}) {
        DistinctDefinitions definitions;
        for (int round = 0; round < 5; ++round) {
            for (std::size_t i = 0; i < kept; ++i) {
                definitions.add(texts[(i * (2 * round + 1) + round) % kept]);
            }
        }
        std::vector<std::string> first_come;
        for (std::size_t i = 0; i < kept && first_come.size() < most_distinct_definitions; ++i) {
            first_come.push_back(texts[i]);
        }
        EXPECT_EQ(texts_of(definitions), first_come) << kept << " texts";
    }
}

}  // namespace
}  // namespace viewer
