#include "tools/checker/ContentCheck.h"

#include <cstdio>

// Prints every problem of the content under the assets folder (first argument, default the source
// assets) and exits with 1 when there is one.
int main(int argc, char** argv) {
    const char* root = argc > 1 ? argv[1] : QUVARDE_DEFAULT_ASSETS;
    auto findings = ContentCheck::CheckContent(root);
    for (const auto& finding : findings) {
        std::printf("%s\n", finding.Text().c_str());
    }
    std::vector<ContentCheck::Finding> ignored;
    const auto index = ContentCheck::AssetIndex::Load(root, ignored);
    const auto& toCome = index.StillToCome();
    std::printf("content_check: %zu asset%s still to come%s", toCome.size(), toCome.size() == 1 ? "" : "s",
                toCome.empty() ? "\n" : ":");
    for (const auto& name : toCome) {
        std::printf(" %s", name.c_str());
    }
    if (!toCome.empty()) {
        std::printf("\n");
    }
    std::printf("content_check: %zu problem%s in %s\n", findings.size(), findings.size() == 1 ? "" : "s",
                root);
    return findings.empty() ? 0 : 1;
}
