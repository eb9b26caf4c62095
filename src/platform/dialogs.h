// Message boxes: the start-up Yes/No question and the error boxes. Without a display the
// question counts as answered "No" and errors go to stderr only.
#pragma once

#include <string>

class IDialogs {
public:
    virtual ~IDialogs() = default;
    // true for "Yes".
    virtual bool AskYesNo(const std::string& text, const std::string& caption) = 0;
    // The two buttons' captions in the player's language (the owner translates them).
    virtual void SetYesNoCaptions(const std::string& /*yes*/, const std::string& /*no*/) {}
    virtual void ShowError(const std::string& text, const std::string& caption) = 0;
};
