#pragma once

namespace Tavrin {

// Opens the engine's own libraries to the scripts, and adds ParseXML.
void lua_module_register();

// The global ParseXML(text). An element becomes {name = ..., attr = {...}, child, child, ..., n = count}, where a child
// is an element or a text; the result is the document, with only children. A syntax error is not reported.
void RegisterLuaXML();

}  // namespace Tavrin
