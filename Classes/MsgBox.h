// The two message boxes that lie over the whole game, and the texts of the message codes.
#pragma once

#include <functional>
#include <string>

#include "Classes/variant.h"

namespace GAME_VARIANT {

// May be empty.
using MsgBoxAction = std::function<void()>;

void MsgBoxAllocate();
// Forgets the boxes and their pictures; their nodes leave with the game's scene.
void MsgBoxFree();
void MsgBoxProcess();

// A box holds one message: a request for a box that is already shown is dropped. With two actions the two-button box
// is meant, with one the one-button box.
void MsgBoxSetInfo_String(const std::string& title, const std::string& text, MsgBoxAction confirm, MsgBoxAction cancel);
void MsgBoxSetInfo_String(const std::string& title, const std::string& text, MsgBoxAction confirm);
void MsgBoxSetInfo_Code(int code, MsgBoxAction confirm, MsgBoxAction cancel);
void MsgBoxSetInfo_Code(int code, MsgBoxAction confirm);

// Shows the code in the one-button box, whose confirm then ends the game. Any thread; the flag has no effect.
void MsgBoxSetErrCode(int code, bool flag = false);
// The same, with a server's own words after the code's text. Any thread.
void MsgBoxSetErrWords(int code, const std::string& serverWords);
// Whether the one-button box is shown or an error is waiting for it. Any thread.
[[nodiscard]] bool MsgBoxIsErrVisble();

// The text always begins with the code in square brackets, also when the message file lacks the code.
void GetStringFromJSON(int code, std::string& title, std::string& text);

}  // namespace GAME_VARIANT
