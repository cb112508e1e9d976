// The wire forms of the records whose layout the platform's services fix.
#include "Brel2/Legacy/Types.h"
#include "Brel2/Protocol/Codec.h"
#include "Brel2/SequenceCommand.h"
#include "Brel2/Types/FinanceTypes.h"

namespace {

// The comma fold reads from left to right, so the order of the arguments is the order on the wire.
// The overload of Protocol::Read that fits a field's type decides how it is read, so changing a
// type can change the layout as well.
void ReadAll(Kelmar::MemoryReader& reader, auto&... fields) {
    (Brel2::Protocol::Read(reader, fields), ...);
}

// Must get the same fields in the same order as the ReadAll call of the same record, or the two
// sides disagree from the first difference on.
void WriteAll(Kelmar::MemoryWriter& writer, auto... fields) {
    (Brel2::Protocol::Write(writer, fields), ...);
}

template <std::size_t size>
void SetTerminated(std::array<char, size>& field, std::string_view text) {
    // Clearing the whole array first leaves no tail of a longer earlier text, and copying at most
    // size - 1 characters keeps the last one zero. With a size of 4, abcdef becomes abc and a
    // zero, while ab is followed by two zeros.
    field = {};
    text.copy(field.data(), size - 1);
}

}  // namespace

namespace Brel2 {

void SequenceCommandHeader::ReadFromStream(Kelmar::MemoryReader& reader) {
    ReadAll(reader, sequence, isLast, itemCount);
}

void SequenceCommandHeader::WriteToStream(Kelmar::MemoryWriter& writer) const {
    WriteAll(writer, sequence, isLast, itemCount);
}

// Same shape as SequenceCommandHeader, except that headerValue stands where sequence does.
void SequenceJsonCommandHeader::ReadFromStream(Kelmar::MemoryReader& reader) {
    ReadAll(reader, headerValue, isLast, itemCount);
}

void SequenceJsonCommandHeader::WriteToStream(Kelmar::MemoryWriter& writer) const {
    WriteAll(writer, headerValue, isLast, itemCount);
}

void PrizeItemContent::ReadFromStream(Kelmar::MemoryReader& reader) {
    ReadAll(reader, itemId, code, amount, withheld, text, dates, state);
}

void PrizeItemContent::WriteToStream(Kelmar::MemoryWriter& writer) const {
    WriteAll(writer, itemId, code, amount, withheld, text, dates, state);
}

void GetPrizeItemResultContent::ReadFromStream(Kelmar::MemoryReader& reader) {
    ReadAll(reader, result, itemId);
}

void GetPrizeItemResultContent::WriteToStream(Kelmar::MemoryWriter& writer) const {
    WriteAll(writer, result, itemId);
}

void AttainCurrency::ReadFromStream(Kelmar::MemoryReader& reader) {
    ReadAll(reader, type, amount, count);
}

void AttainCurrency::WriteToStream(Kelmar::MemoryWriter& writer) const {
    WriteAll(writer, type, amount, count);
}

// reserved holds its place between the icoin and currency fields; dropping it would shift what
// follows.
void AttainMoney::ReadFromStream(Kelmar::MemoryReader& reader) {
    ReadAll(reader, icoinAmount, icoinCount, reserved, currencies, diamondAmount, diamondCount);
}

void AttainMoney::WriteToStream(Kelmar::MemoryWriter& writer) const {
    WriteAll(writer, icoinAmount, icoinCount, reserved, currencies, diamondAmount, diamondCount);
}

void AttainIcoin::ReadFromStream(Kelmar::MemoryReader& reader) {
    ReadAll(reader, amount, count);
}

void AttainIcoin::WriteToStream(Kelmar::MemoryWriter& writer) const {
    WriteAll(writer, amount, count);
}

}  // namespace Brel2

namespace BrelLegacy {

// Text too long for appVersion is cut short, and the caller isn't told.
void LOGIN_TRANSFER_REQUEST::SetAppVersion(std::string_view text) {
    SetTerminated(appVersion, text);
}

void LOGIN_TRANSFER_REQUEST::SetDeviceId(std::string_view text) {
    SetTerminated(deviceId, text);
}

void LOGIN_TRANSFER_REQUEST::ReadFromStream(Kelmar::MemoryReader& reader) {
    ReadAll(reader, transferKind, verifyFlag, verifyData, gameId, clientType, testPackage, appVersion, deviceId);
}

void LOGIN_TRANSFER_REQUEST::WriteToStream(Kelmar::MemoryWriter& writer) const {
    WriteAll(writer, transferKind, verifyFlag, verifyData, gameId, clientType, testPackage, appVersion, deviceId);
}

}  // namespace BrelLegacy
