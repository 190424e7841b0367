// Time per operation of the open-with list at 10, 100, 1,000 and 2,000 entries, on
// a real settings file: under Wine through the platform's profile functions,
// natively through our own reader and writer. Each operation starts from the
// same file (restored between runs, outside the timing) and is timed alone;
// the median of the runs is printed, one line per size and operation:
//   <entries> <operation> <median microseconds> <runs>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "common/settings_file.h"
#include "fileropt/open_with_list.h"
#include "tests/support/files.h"

namespace {

// Keeps the rows as a list control would, texts too: every edit first checks
// the rows it relies on against the file, and a view that answered with
// other texts would make each edit a reload. The list is measured, not the
// view.
class CountingView final : public OpenWithView {
public:
    std::vector<std::string> texts;
    int selected = -1;
    int Rows() const { return static_cast<int>(texts.size()); }
    void PrepareColumns() override {}
    void InsertRow(int index, const char* text) override {
        texts.insert(texts.begin() + index, text);
    }
    void DeleteRow(int index) override {
        texts.erase(texts.begin() + index);
        if (selected == index) selected = -1;
    }
    void SetRowText(int index, const char* text, bool select) override {
        texts[index] = text;
        if (select) selected = index;
    }
    int SelectedRow() override { return selected; }
    void RowText(int index, ValueText& text) override { text = ValueText(texts[index]); }
};

std::string SettingsWith(int entries) {
    std::string file =
        "[Window]\r\nSkinPath=\"C:\\Sidebin\\skin\\\"\r\n[Filer]\r\nRootFolder=\"C:\\\"\r\n"
        "[OpenWith]\r\n";
    for (int i = 1; i <= entries; ++i) {
        file += std::to_string(i) + "=\"\"C:\\Program Files\\Tool " + std::to_string(i) +
                "\\tool.exe\"\"\r\n";
    }
    return file + "[Launcher]\r\nCount=3\r\n";
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main() {
    TempFolder folder("list-bench");
    const std::string path = folder.Path() + "Sidebin.ini";

    struct Operation {
        const char* name;
        std::function<ListEdit(OpenWithList&, CountingView&)> run;  // Done: it did what is timed
    };
    const Operation operations[] = {
        {"LoadList",
         [](OpenWithList& list, CountingView&) {
             list.LoadList();
             return ListEdit::Done;
         }},
        {"append",
         [](OpenWithList& list, CountingView&) {
             return list.AddChosen(true, "C:\\Program Files\\Added\\added.exe");
         }},
        {"delete first",
         [](OpenWithList& list, CountingView& view) {
             view.selected = 0;
             return list.RemoveSelected();
         }},
        {"move last up",
         [](OpenWithList& list, CountingView& view) {
             view.selected = view.Rows() - 1;
             return list.MoveUp();
         }},
    };
    for (int entries : {10, 100, 1000, 2000}) {
        const std::string bytes = SettingsWith(entries);
        const int runs = entries >= 1000 ? 5 : 15;
        for (const Operation& operation : operations) {
            std::vector<double> times;
            for (int r = 0; r < runs; ++r) {
                WriteFileBytes(path, bytes);
                SettingsFile settings;
                settings.UseFile(path);
                CountingView view;
                OpenWithList list(settings, view);
                bool load = std::string(operation.name) == "LoadList";
                if (!load) list.LoadList();  // the state the window has before an edit
                auto start = std::chrono::steady_clock::now();
                ListEdit edit = operation.run(list, view);
                auto end = std::chrono::steady_clock::now();
                if (edit != ListEdit::Done) {
                    std::fprintf(stderr, "%s at %d entries did not do what it times\n",
                                 operation.name, entries);
                    return 1;
                }
                times.push_back(std::chrono::duration<double, std::micro>(end - start).count());
                if (list.EntryCount() != view.Rows() || view.Rows() < entries - 1) {
                    std::fprintf(stderr, "%s at %d entries left %d rows\n", operation.name, entries,
                                 view.Rows());
                    return 1;
                }
            }
            std::printf("%d %s %.0f %d\n", entries, operation.name, Median(times), runs);
        }
    }
    return 0;
}
