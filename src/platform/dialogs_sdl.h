// CDialogsSDL: the start-up Yes/No question and the error boxes as SDL message boxes, with the
// Japanese button captions "はい" / "いいえ". Where no box can be shown (no display, no fonts)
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

private:
    IWindow* owner_;
};
