// Key scripts of the replay command. Lines whose first non-blank character is "#" are
// comments. Outside angle brackets every non-blank character is one key as typed; named keys
// are <Enter> <Esc> <Space> <Tab> <Backspace> <Lt> <F1>..<F10> <Up> <Down> <Left> <Right>
// <Home> <End> <PgUp> <PgDn>; mouse events are <MouseUp> <MouseDown> <MouseLeft> <MouseRight>
// (the pointer moved far enough to give that pseudo key) and <LeftClick> <RightClick>. {N}
// before a key types it after the program has checked N more times for a waiting key.
#pragma once

#include <deque>
#include <string>

#include "platform/headless/headless_front_end.h"

namespace dw {

// Appends the script's events; returns an error text ("line 3: unknown key <Foo>"), empty when
// the whole script was understood.
std::string ParseReplayScript(const std::string& text, std::deque<ScriptEvent>& events);

}  // namespace dw
