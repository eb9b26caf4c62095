/*
 * Shows a question or an error as an SDL message box tied to the owner window, and reduces SDL's
 * result to a bool.
 */
#include "platform/dialogs_sdl.h"

#include <SDL.h>

#include <cstdio>

#include "platform/window_sdl.h"

namespace {
constexpr int kYes = 1, kNo = 0;
}

bool CDialogsSDL::AskYesNo(const std::string& text, const std::string& caption) {
    // The buttons only borrow the text of yes_ and no_, so neither may change until
    // SDL_ShowMessageBox returns.
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kYes, yes_.c_str()},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kNo, no_.c_str()},
    };
    // SDL has no question icon; the information one is the nearest.
    const SDL_MessageBoxData box = {
        SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT,
        NativeWindow(owner_), caption.c_str(), text.c_str(), SDL_arraysize(buttons), buttons, nullptr,
    };
    int answer = -1;
    if (SDL_ShowMessageBox(&box, &answer) != 0) return false;
    return answer == kYes;  // -1: closed without a button
}

void CDialogsSDL::ShowError(const std::string& text, const std::string& caption) {
    // Printed first, because the box holds the caller until it is closed.
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), NativeWindow(owner_));
}
