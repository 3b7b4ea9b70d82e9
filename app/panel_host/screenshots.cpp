// corvane-screenshots OUTDIR: renders every page of the three panels, the
// Resource Records page with each record panel, the About box and the host's chooser to PNG
// files in OUTDIR on whatever Qt platform is set (offscreen by default), each at the size the
// sheet opens with. The panel runs on a copy of the
// demo root whose service answers that it runs, so that the pages show their working state;
// each beginner page shows the demo's example.com chosen, with its details.
#include "chooser_window.h"
#include "panel/about_dlg.h"
#include "panel/entry_points.h"
#include "panel/my_prop_sheet.h"
#include "platform/machine_root.h"
#include "platform/settings_store.h"
#include "records_screenshots.h"
#include "ui/combo_box.h"
#include "ui/list_box.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTabWidget>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string_view>

namespace {

const char* const kServiceCommands = R"(
[HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Services\Corvane\Commands]
"Start"="/bin/true"
"Stop"="/bin/true"
"Status"="/bin/true"
"128"="/bin/true"
"129"="/bin/true"
"134"="/bin/true"
"136"="/bin/true"
"150"="/bin/true"
)";

const char* const kEvents = "starting Corvane\n"
                            "Corvane: loaded zone example.com (6 records)\n"
                            "Corvane: loaded zone example.net (4 records)\n"
                            "Corvane: ready to answer queries\n";

bool MakeRoot(const std::string& root) {
    std::string error;
    if (!platform::CreateMachineRoot(root, error)) {
        std::cerr << "corvane-screenshots: " << error << '\n';
        return false;
    }
    setenv("SystemRoot", root.c_str(), 1);
    std::ofstream(platform::SettingsFilePath(), std::ios::app) << kServiceCommands;
    std::ofstream(root + "/system32/config/Corvane.log") << kEvents;
    return true;
}

QString FileName(const char* panel, int index, const QString& title) {
    return QStringLiteral("%1-%2-%3.png")
        .arg(QString::fromLatin1(panel))
        .arg(index + 1)
        .arg(title.toLower().replace(QLatin1Char(' '), QLatin1Char('-')));
}

// The user's choice of `text` in the list or the drop-down named `name`.
template <class Choice> void Choose(QWidget* page, const char* name, const char* text) {
    for (Choice* choice : page->findChildren<Choice*>()) {
        if (choice->accessibleName() != QLatin1String(name))
            continue;
        const int line = choice->findStringExact(QLatin1String(text));
        choice->setCurrentSelection(line);
        emit choice->selectionChangedByUser(line);
    }
}

// Each beginner page with a domain of the demo chosen and its details shown.
void ChooseDemoDomain(int page, QWidget* widget) {
    if (page == 0) {
        Choose<ui::ListBox>(widget, "Domain List", "example.com\tMaster Database");
        return;
    }
    Choose<ui::ComboBox>(widget, "Domain to modify :", "example.com");
    if (page == 1)
        Choose<ui::ListBox>(widget, "Host names", "www.example.com");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: corvane-screenshots OUTDIR\n";
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    // Absolute: the database panels change the current directory.
    const QDir out(QDir(QString::fromLocal8Bit(argv[1])).absolutePath());
    QDir().mkpath(out.path());
    const std::string root =
        (std::filesystem::temp_directory_path() / ("corvane-screens-" + std::to_string(getpid())))
            .string();
    if (!MakeRoot(root))
        return 1;

    int written = 0;
    int failed = 0;
    const char* panel = "controls";
    MyPropSheet::SetRunnerForTesting([&](MyPropSheet& sheet) {
        for (int i = 0; i < sheet.pageCount(); ++i) {
            sheet.setActivePage(i);
            if (std::string_view(panel) == "beginner")
                ChooseDemoDomain(i, sheet.page(i));
            QApplication::processEvents();
            const QString path = out.filePath(FileName(panel, i, sheet.page(i)->title()));
            if (sheet.grab().save(path))
                ++written;
            else
                ++failed;
            std::cout << path.toStdString() << '\n';
        }
        return 0;
    });
    CallDNSServicePanel();
    const int controlsPages = written;
    panel = "beginner";
    CallDNSBeginnerPanel();
    panel = "expert";
    CallDNSExpertPanel();
    const int records = WriteRecordsScreenshots(out);

    CAboutDlg about;
    const PanelLibrary unloaded;
    ChooserWindow chooser(unloaded);
    for (const auto& [widget, name] :
         {std::pair<QWidget*, const char*>{&about, "about.png"}, {&chooser, "chooser.png"}}) {
        widget->show();
        QApplication::processEvents();
        const QString path = out.filePath(QString::fromLatin1(name));
        if (widget->grab().save(path))
            ++written;
        else
            ++failed;
        std::cout << path.toStdString() << '\n';
    }

    std::filesystem::remove_all(root);
    return failed == 0 && controlsPages == 5 && records == RecordsScreenshotCount() ? 0 : 1;
}
