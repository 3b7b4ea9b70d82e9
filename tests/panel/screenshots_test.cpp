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
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    }
    return colours.size() > 8;
}

TEST(Screenshots, EachControlsAndBeginnerPageIsAPicture) {
    testing_support::TempDir out;
    const auto result = testing_support::RunCommand(
        "env QT_QPA_PLATFORM=offscreen '" CORVANE_SCREENSHOTS "' '" + out.path() + "' 2>&1");
    ASSERT_EQ(result.status, 0) << result.output;
    std::vector<QImage> pages;
    for (const char* page :
         {"controls-1-status.png", "controls-2-database.png", "controls-3-debug.png",
          "controls-4-statistics.png", "controls-5-admin-level.png", "beginner-1-domains.png",
          "beginner-2-hosts-list.png", "beginner-3-domain-default.png"}) {
        const QImage image(QString::fromStdString(out.file(page)), "PNG");
        ASSERT_FALSE(image.isNull()) << page;
        EXPECT_TRUE(ShowsSomething(image)) << page;
        for (const QImage& other : pages)
            EXPECT_NE(image, other) << page << " shows what another page shows";
        pages.push_back(image);
    }
}

} // namespace
