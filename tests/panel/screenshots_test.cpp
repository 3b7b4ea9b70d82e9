/*
 * Runs the screenshot program offscreen into a temporary directory and checks the pictures it
 * leaves. Each listed page must have a picture that is not blank and differs from those of the
 * other pages. PageImage finds the file by panel and title, ShowsSomething counts its colours, and
 * the pictures already checked are kept for comparison.
 */
#include "test_support.h"

#include <QImage>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace {

// Whether the picture holds more than a handful of colours: a page that was
// never laid out or painted comes out in one.
bool ShowsSomething(const QImage& image) {
    std::set<QRgb> colours;
    // A sample of every third pixel both ways, about a ninth of the picture, is enough to tell.
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    }
    // Nine colours pass and eight do not; a null image has no pixels and fails too.
    return colours.size() > 8;
}

// The picture of a page by its panel and title, whatever its tab position.
QImage PageImage(const std::string& directory, const std::string& panel, const std::string& title) {
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        const std::string name = entry.path().filename().string();
        // Only the start and the end of the name are compared, so whatever stands between
        // "controls-" and "-status.png" is ignored. The size check keeps the subtraction from
        // wrapping around on a name shorter than the title.
        if (name.rfind(panel + "-", 0) == 0 && name.size() > title.size() &&
            name.compare(name.size() - title.size(), title.size(), title) == 0)
            return QImage(QString::fromStdString(entry.path().string()), "PNG");
    }
    // A null image tells the caller that no file matched.
    return QImage();
}

TEST(Screenshots, EachPageIsAPicture) {
    testing_support::TempDir out;
    const auto result = testing_support::RunCommand(
        "env QT_QPA_PLATFORM=offscreen '" CORVANE_SCREENSHOTS "' '" + out.path() + "' 2>&1");
    ASSERT_EQ(result.status, 0) << result.output;
    // The panel matters as much as the title: "-primary-domains.png" also ends in "-domains.png",
    // and only the beginner prefix keeps the expert pictures out of that search.
    const std::pair<const char*, const char*> kPages[] = {
        {"controls", "-status.png"},        {"controls", "-database.png"},
        {"controls", "-debug.png"},         {"controls", "-statistics.png"},
        {"controls", "-admin-level.png"},   {"expert", "-general-options.png"},
        {"expert", "-primary-domains.png"}, {"expert", "-secondary-domains.png"},
        {"expert", "-security.png"},        {"beginner", "-domains.png"},
        {"beginner", "-hosts-list.png"},    {"beginner", "-domain-default.png"},
    };
    std::vector<QImage> pages;
    for (const auto& [panel, title] : kPages) {
        const QImage image = PageImage(out.path(), panel, title);
        ASSERT_FALSE(image.isNull()) << panel << title;
        EXPECT_TRUE(ShowsSomething(image)) << panel << title;
        // Compares with the earlier pages only, which still covers each pair once: the twelfth
        // page meets eleven others.
        for (const QImage& other : pages)
            EXPECT_NE(image, other) << panel << title << " shows what another page shows";
        pages.push_back(image);
    }
}

} // namespace
