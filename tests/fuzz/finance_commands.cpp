// Both finance clients must take any run of commands. One is a type, a 16-bit length and that many bytes.
#include "Kelmar/Exception.h"
#include "Tavrin/money/FinanceClient.h"
#include "Tavrin/money/FinanceComp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Tavrin::FinanceComp component;
    Tavrin::FinanceClient client;
    Kelmar::MemoryReader reader(std::span(data, size));
    for (Brel2::Command command;;) {
        try {
            command.ReadFromStream(reader);
        } catch (const Kelmar::Exception&) {
            return 0;
        }
        component.OnCommand(command);
        component.Process(0);
        client.OnCommand(command);
        client.Process();
    }
}
