// The beginner pages at the scale of a large site, driven offscreen as a user
// drives them; each job prints the seconds of its one measured step:
//   bench_pages hosts COUNT    choosing a zone of COUNT hosts on the Hosts page lists them
//   bench_pages choices COUNT  opening a host choice of the Domain defaults page on it
//   bench_pages apply ROOT     Apply after a domain was added, on machine root ROOT
// The first two run on a machine root of their own, whose one zone they write.
#include "model/boot_file.h"
#include "panel/entry_points.h"
#include "panel/invocation_state.h"
#include "panel/my_prop_sheet.h"
#include "platform/machine_root.h"
#include "ui/combo_box.h"
#include "ui/list_box.h"
#include "ui/message_box.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

template <class Control> Control* Named(QWidget* page, const char* name) {
    for (Control* control : page->findChildren<Control*>()) {
        if (control->accessibleName() == QLatin1String(name) ||
            control->objectName() == QLatin1String(name))
            return control;
    }
    std::fprintf(stderr, "bench_pages: no control %s\n", name);
    std::exit(1);
}

// The user's choice of `text` in the drop-down named `name`.
void Choose(QWidget* page, const char* name, const QString& text) {
    auto* box = Named<ui::ComboBox>(page, name);
    const int entry = box->findStringExact(text);
    box->setCurrentSelection(entry);
    emit box->selectionChangedByUser(entry);
}

double Seconds(const std::function<void()>& step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

const char* const kOrigin = "bench.example";

// A machine root whose boot file names one zone of `hosts` hosts, written in
// no particular order.
std::string MakeRoot(int hosts) {
    const fs::path root = fs::temp_directory_path() / ("corvane-pages-" + std::to_string(getpid()));
    fs::remove_all(root);
    std::string error;
    if (!platform::CreateMachineRoot(root.string(), error)) {
        std::fprintf(stderr, "bench_pages: %s\n", error.c_str());
        std::exit(1);
    }
    const fs::path etc = root / "system32/drivers/etc";
    std::ofstream zone(etc / "bench.db", std::ios::trunc);
    zone << "@ IN SOA ns1 hostmaster 1 10800 3600 691200 86400\n@ IN NS ns1\n";
    for (long i = 0; i < hosts; ++i) {
        const long host = i * 7919 % hosts;
        zone << "host" << host << " IN A 10." << (host >> 16 & 255) << '.' << (host >> 8 & 255)
             << '.' << (host & 255) << '\n';
    }
    std::ofstream(etc / "named.boot", std::ios::trunc)
        << "directory %SystemRoot%/system32/drivers/etc\nprimary " << kOrigin << " bench.db\n";
    return root.string();
}

// Runs the beginner panel on `root` with `steps` as its user; answers the
// seconds `steps` measured, or a negative number when the step went wrong.
double RunPanel(const std::string& root, const std::function<double(MyPropSheet&)>& steps) {
    setenv("SystemRoot", root.c_str(), 1);
    double seconds = -1;
    MyPropSheet::SetRunnerForTesting([&](MyPropSheet& sheet) {
        seconds = steps(sheet);
        return 0;
    });
    CallDNSBeginnerPanel();
    MyPropSheet::SetRunnerForTesting({});
    return seconds;
}

double ListHosts(MyPropSheet& sheet, const QString& origin) {
    sheet.setActivePage(1);
    QWidget* page = sheet.page(1);
    const double seconds = Seconds([&] { Choose(page, "Domain to modify :", origin); });
    auto* hosts = Named<ui::ListBox>(page, "Host names");
    std::fprintf(stderr, "%d hosts\n", hosts->count());
    return hosts->count() > 0 ? seconds : -1;
}

double FillHostChoices(MyPropSheet& sheet, const QString& origin) {
    sheet.setActivePage(2);
    QWidget* page = sheet.page(2);
    Choose(page, "Domain to modify :", origin);
    auto* choices = Named<ui::ComboBox>(page, "Host name");
    const double seconds = Seconds([&] { choices->showPopup(); });
    choices->hidePopup();
    std::fprintf(stderr, "%d host choices\n", choices->count());
    return choices->count() > 0 ? seconds : -1;
}

double ApplyAddedDomain(MyPropSheet& sheet) {
    QWidget* page = sheet.page(0);
    auto* name = Named<QLineEdit>(page, "Domain name");
    name->setText(QStringLiteral("added.bench"));
    emit name->textEdited(name->text());
    Named<QRadioButton>(page, "master")->click();
    Named<QPushButton>(page, "domainAdd")->click();
    if (!IsModified())
        return -1;
    const double seconds = Seconds([&] { sheet.pressApply(); });
    return IsModified() ? -1 : seconds;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (!((mode == "hosts" || mode == "choices" || mode == "apply") && argc == 3)) {
        std::fprintf(stderr, "usage: bench_pages hosts|choices COUNT | apply ROOT\n");
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    // No box may wait for a user: each is told and answered.
    ui::SetMessageBoxFunction([](const platform::Message& message) {
        std::fprintf(stderr, "bench_pages: message: %s\n", message.text.c_str());
        return platform::kAnswerOk;
    });
    double seconds = -1;
    if (mode == "apply") {
        // The boot reader enters the database directory: the root must not be relative.
        seconds = RunPanel(fs::absolute(argv[2]).string(), ApplyAddedDomain);
    } else {
        const QString origin = QString::fromLatin1(kOrigin);
        const std::string root = MakeRoot(std::atoi(argv[2]));
        seconds = RunPanel(root, [&](MyPropSheet& sheet) {
            return mode == "hosts" ? ListHosts(sheet, origin) : FillHostChoices(sheet, origin);
        });
        fs::remove_all(root);
    }
    if (seconds < 0)
        return 1;
    std::printf("%.6f\n", seconds);
    return 0;
}
