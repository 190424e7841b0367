#pragma once
// The row display of the open-with list tests: it keeps rows and selection as
// a single-selection list control does and records the calls made on it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fileropt/open_with_list.h"

// Rows and selection as a single-selection list control keeps them: a
// deleted row takes its selection with it, later rows move up.
class RecordingView final : public OpenWithView {
public:
    std::vector<std::string> rows;
    int selected = -1;
    std::vector<std::string> calls;

    void PrepareColumns() override { calls.push_back("prepare"); }
    void InsertRow(int index, const char* text) override {
        calls.push_back("insert " + std::to_string(index));
        if (index < 0 || index > static_cast<int>(rows.size())) {
            ADD_FAILURE() << "row " << index << " inserted into " << rows.size();
            return;
        }
        rows.insert(rows.begin() + index, text);
        if (selected >= index) ++selected;
    }
    void DeleteRow(int index) override {
        calls.push_back("delete " + std::to_string(index));
        if (index < 0 || index >= static_cast<int>(rows.size())) {
            ADD_FAILURE() << "row " << index << " deleted of " << rows.size();
            return;
        }
        rows.erase(rows.begin() + index);
        if (selected == index) selected = -1;
        else if (selected > index) --selected;
    }
    void SetRowText(int index, const char* text, bool select) override {
        calls.push_back("set " + std::to_string(index));
        if (index < 0 || index >= static_cast<int>(rows.size())) {
            ADD_FAILURE() << "row " << index << " set of " << rows.size();
            return;
        }
        rows[static_cast<std::size_t>(index)] = text;
        if (select) selected = index;
    }
    int SelectedRow() override { return selected; }
    void RowText(int index, ValueText& text) override {
        if (index < 0 || index >= static_cast<int>(rows.size())) {
            ADD_FAILURE() << "row " << index << " read of " << rows.size();
            text.Clear();
            return;
        }
        text.Assign(rows[static_cast<std::size_t>(index)]);
    }
};
