// Any bytes either are a command, which writes back as those bytes, or throw Kelmar::Exception; so does its content,
// read as each kind of value.
#include <cstdlib>

#include "Brel2/SequenceCommand.h"
#include "Brel2/Types/FinanceTypes.h"
#include "Kelmar/Exception.h"

namespace {

using namespace Brel2;

template <typename Value>
void ReadToTheEnd(const Command command) {
    try {
        while (command.HasUnreadContent()) {
            std::ignore = command.ReadContent<Value>();
        }
    } catch (const Kelmar::Exception&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        Kelmar::MemoryReader reader(std::span(data, size));
        Command command;
        command.ReadFromStream(reader);

        std::vector<std::uint8_t> written(reader.GetPosition());
        Kelmar::MemoryWriter writer(written);
        command.WriteToStream(writer);
        if (!std::equal(written.begin(), written.end(), data)) {
            std::abort();
        }

        ReadToTheEnd<std::string>(command);
        ReadToTheEnd<Command>(command);
        ReadToTheEnd<AttainMoney>(command);
        SequenceCommandReceiver<PrizeItemContent>().Receive(command);
    } catch (const Kelmar::Exception&) {
    }
    return 0;
}
