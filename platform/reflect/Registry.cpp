/*
 * Splits an enumerator list as written in source: "(A, B, C)" gives A, B and C, with brackets,
 * blanks and empty items dropped and order kept.
 */
#include "platform/reflect/Registry.h"

namespace Engine::Reflect {

std::vector<std::string> SplitEnumeratorList(std::string_view names) {
    std::vector<std::string> out;
    std::string current;
    auto flush = [&] {
        if (!current.empty()) out.push_back(current);
        current.clear();
    };
    for (char c : names) {
        if (c == '(' || c == ')' || c == ' ' || c == '\t' || c == '\n') continue;
        if (c == ',') flush();
        else current += c;
    }
    flush();
    return out;
}

}  // namespace Engine::Reflect
