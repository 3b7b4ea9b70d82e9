// Times the list and combo boxes with a zone's worth of lines, offscreen:
// sorted inserts one by one, a fill with the first paint, a bulk fill, and
// emptying. Prints seconds per step against the target.
//   QT_QPA_PLATFORM=offscreen ui_bench [LINES]
#include "ui/combo_box.h"
#include "ui/list_box.h"

#include <QApplication>
#include <QPixmap>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kTargetSeconds = 0.5;

// Host lines as the hosts page shows them, in a random order.
QStringList HostLines(int count) {
    QStringList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("Host-%1.example.com\t10.%2.%3.%4")
                     .arg(i)
                     .arg(i >> 16 & 255)
                     .arg(i >> 8 & 255)
                     .arg(i & 255);
    std::mt19937 random(42);
    std::shuffle(lines.begin(), lines.end(), random);
    return lines;
}

double Seconds(const std::function<void()>& step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool g_allMet = true;

void Report(const std::string& what, double seconds) {
    const bool met = seconds < kTargetSeconds;
    g_allMet = g_allMet && met;
    std::printf("%-44s %8.3f  %s\n", what.c_str(), seconds, met ? "< 0.5" : "OVER 0.5");
}

// Shows the widget and paints it once, as its first appearance on screen does.
void FirstPaint(QWidget& widget) {
    widget.resize(400, 300);
    widget.show();
    widget.grab();
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    const QStringList lines = HostLines(count);
    std::printf("%d lines\n%-44s %8s  %s\n", count, "what", "seconds", "target");

    {
        ui::ListBox list(ui::ItemOrder::Sorted);
        Report("list box: sorted inserts", Seconds([&] {
                   for (const QString& line : lines)
                       list.addString(line);
               }));
        Report("list box: first paint", Seconds([&] { FirstPaint(list); }));
        Report("list box: emptying", Seconds([&] { list.resetContent(); }));
    }
    {
        ui::ComboBox combo(ui::ComboKind::DropDownList, ui::ItemOrder::Sorted);
        Report("combo box: sorted inserts", Seconds([&] {
                   for (const QString& line : lines)
                       combo.addString(line);
               }));
        Report("combo box: first paint", Seconds([&] { FirstPaint(combo); }));
        Report("combo box: emptying", Seconds([&] { combo.resetContent(); }));
    }
    {
        ui::ListBox list;
        Report("list box: unsorted fill + first paint", Seconds([&] {
                   for (const QString& line : lines)
                       list.addString(line);
                   FirstPaint(list);
               }));
        Report("list box: emptying after paint", Seconds([&] { list.resetContent(); }));
    }
    {
        ui::ListBox list(ui::ItemOrder::Sorted);
        std::vector<ui::ItemLine> bulk;
        for (const QString& line : lines)
            bulk.push_back({line});
        Report("list box: sorted bulk fill + first paint", Seconds([&] {
                   list.addStrings(std::move(bulk));
                   FirstPaint(list);
               }));
    }
    return g_allMet ? 0 : 1;
}
