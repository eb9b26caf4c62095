// CDialogsSDL: the start-up Yes/No question and the error boxes as SDL message boxes, with the
// button captions the owner gives ("Yes" / "No" until then). Where no box can be shown (no display, no fonts)
// SDL returns at once and the question counts as "No". Errors also go to stderr, so they are
// seen in a terminal and in logs. Made by main(); the owner window may be set once it exists.
#pragma once

#include <string>

#include "platform/dialogs.h"

class IWindow;

class CDialogsSDL : public IDialogs {
public:
    explicit CDialogsSDL(IWindow* owner = nullptr) : owner_(owner) {}
    void SetOwner(IWindow* owner) { owner_ = owner; }

    bool AskYesNo(const std::string& text, const std::string& caption) override;
    void ShowError(const std::string& text, const std::string& caption) override;
    void SetYesNoCaptions(const std::string& yes, const std::string& no) override {
        yes_ = yes;
        no_ = no;
    }

private:
    IWindow* owner_;
    std::string yes_ = "Yes", no_ = "No";
};
