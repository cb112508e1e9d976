#include "Tavrin/core/CompFactory.h"

#include "Tavrin/core/TaskQueue.h"

namespace Tavrin {
namespace {

struct BuiltIn {
    int id;
    CompKind kind;
    std::shared_ptr<IComp> (*create)();
};

template <typename Comp>
constexpr BuiltIn Row(CompKind kind) {
    return {Comp::kId, kind, []() -> std::shared_ptr<IComp> { return std::make_shared<Comp>(); }};
}

constexpr BuiltIn kBuiltIns[] = {
    Row<TaskQueue>(CompKind::System),
};

}  // namespace

CompFactory::Product CompFactory::GetCompById(int id) {
    if (Product custom = CreateCompById(id); custom.component) {
        return custom;
    }
    for (const BuiltIn& builtIn : kBuiltIns) {
        if (builtIn.id == id) {
            return {builtIn.create(), builtIn.kind};
        }
    }
    return {};
}

}  // namespace Tavrin
