#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/IdeFixture.h"
#include "ui/EditWindow.h"
#include "ui/IdeWindows.h"

// A plain text document with a cursor, as the core's buffers behave.
class TTextDocument : public TEditorDocument {
public:
    explicit TTextDocument(std::string name, std::string text = "", bool readOnly = false)
        : FName(std::move(name)), FText(std::move(text)), FReadOnly(readOnly) {}
    std::string FileName() const override { return FName; }
    bool IsReadOnly() const override { return FReadOnly; }
    bool IsModified() const override { return FModified; }
    std::string Text() const override { return FText; }
    int CursorLine() const override;
    int CursorColumn() const override;
    void SetCursorPos(int line, int column) override;
    void InsertText(const std::string& text) override;
    void DeleteText(int count) override;
    void DeleteLine() override;
    void SetReadOnly(bool value) { FReadOnly = value; }
    size_t Cursor() const { return FCursor; }

private:
    std::string FName;
    std::string FText;
    bool FReadOnly;
    bool FModified = false;
    size_t FCursor = 0;
};

// The IDE's windows, without a sample project, with the fixture's person in front of them.
class UiTest : public qbrtest::IdeTest {
protected:
    UiTest() : IdeTest({.Sample = "", .Windows = true}) {}
    TIdeWindows* const Windows = &UI().Windows();
};
