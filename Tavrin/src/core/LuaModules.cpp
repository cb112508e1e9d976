#include "Tavrin/core/LuaModules.h"

#include <tinyxml2.h>

#include "platform/lua/Binding.h"
#include "platform/lua/Libraries.h"

namespace Tavrin {
namespace {

// tinyxml2 limits the depth of what it parses, and so that of this recursion.
lua::Ref LuaXML_ParseNode(const tinyxml2::XMLNode& node) {
    lua::Ref table = lua::NewTable();
    if (const tinyxml2::XMLElement* element = node.ToElement()) {
        table.Set("name", element->Name());
        std::map<std::string, std::string> attributes;
        for (const auto* attribute = element->FirstAttribute(); attribute; attribute = attribute->Next()) {
            attributes[attribute->Name()] = attribute->Value();
        }
        if (!attributes.empty()) {
            table.Set("attr", attributes);
        }
    }
    for (const auto* child = node.FirstChild(); child; child = child->NextSibling()) {
        if (child->ToElement()) {
            table.Append(LuaXML_ParseNode(*child));
        } else if (child->ToText()) {
            table.Append(child->Value());
        }
    }
    if (!node.NoChildren()) {
        table.Set("n", table.Length());
    }
    return table;
}

lua::Ref ParseXML(const std::string& text) {
    tinyxml2::XMLDocument document;
    document.Parse(text.c_str());
    return LuaXML_ParseNode(document);
}

}  // namespace

void lua_module_register() {
    lua::OpenEngineLibrary();
    lua::OpenJsonLibrary();
    RegisterLuaXML();
}

void RegisterLuaXML() {
    lua::Table().Function("ParseXML", &ParseXML);
}

}  // namespace Tavrin
