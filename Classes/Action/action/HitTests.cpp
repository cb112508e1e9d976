// Hit tests with the circles that travel with a slot's pictures.
#include <algorithm>

#include "Classes/Action/action/Slots.h"

using namespace slots;

namespace {

constexpr const char* kOverFrom = "action over handle ( ktaction_bHit(FromH) )";
// ActionBlockPos returns this when no shown block has the wanted id, so its callers have to
// compare with it before they use the result as a position.
constexpr ActionVector kNoBlock{-1000, -1000, -1000};

// Written by the slot against slot ActionHit when it finds a hit. A miss leaves the former id
// standing, so the value belongs to a call only if that call returned true.
std::uint16_t g_hitFlag = 0;

// Of the picture so many after the current step's.
std::span<const HitBlock> BlocksAt(const Slot* slot, int offset) {
    // A null or inactive slot, or a step without a picture, ends in an empty span. The queries
    // below rely on that: they loop over the result without testing the slot, and dereference it
    // just where a block was found.
    const ActionPicture* picture = slot != nullptr && slot->IsActive() ? FindPicture(*slot, offset) : nullptr;
    return picture != nullptr ? picture->blocks : std::span<const HitBlock>();
}

std::span<const HitBlock> ShownBlocks(const Slot* slot) {
    return BlocksAt(slot, slot != nullptr ? slot->basePicIndex : 0);
}

bool IsSolid(const Slot* slot) {
    return slot != nullptr && slot->show && !slot->stepEntry.hidden;
}

// A slot strikes with the blocks of its plain picture, whichever variant it shows.
std::span<const HitBlock> StrikingBlocks(const Slot* slot) {
    // A slot that is hidden, by its own flag or by its current step, strikes with nothing.
    return IsSolid(slot) ? BlocksAt(slot, 0) : std::span<const HitBlock>();
}

struct Circle {
    ActionVector centre;
    float radius = 0;

    // Carries a circle through an ActionVector: x and y are the centre and z is the radius, not a
    // depth.
    [[nodiscard]] ActionVector WithRadiusInZ() const { return {centre.x, centre.y, radius}; }
    // Circles that only touch do not overlap.
    [[nodiscard]] bool Overlaps(const Circle& other) const {
        // With radii 10 and 5 and centres 15 apart the difference is 0, which is not below
        // -kEpsilon, so there is no overlap. The margin also keeps rounding errors at the edge
        // from counting as a hit.
        return (centre - other.centre).Length() - (radius + other.radius) < -kEpsilon;
    }
};

Circle Place(const Slot& slot, const HitBlock& block, float degrees, float scaleX) {
    // The order matters: scale, then mirror, then rotate, then move to the slot's position. With
    // block.x 10, scaleX 2 and face set, the offset before rotation is -20. Mirroring after the
    // rotation would turn the block the wrong way round.
    const float x = block.x * scaleX;
    const ActionVector offset = VRotate2D(degrees, {slot.face ? -x : x, block.y * slot.rateY});
    // The radius follows the horizontal scale alone, so the shape stays a circle even where rateX
    // and rateY differ.
    return {{slot.pos.x + offset.x, slot.pos.y + offset.y}, block.radius * scaleX};
}

Circle Place(const Slot& slot, const HitBlock& block) {
    return Place(slot, block, slot.degree, slot.rateX);
}

bool SpansOverlap(int start1, int length1, int start2, int length2) {
    // The span that starts first has to reach past the start of the other. Spans that merely meet
    // do not overlap: start 0 with length 10 against start 10 gives 10 > 10, which is false.
    return start1 < start2 ? start1 + length1 > start2 : start2 + length2 > start1;
}

}  // namespace

// Tests a point against the rectangle of the plain picture's image, at its natural size and
// without rotation. Neither the blocks nor the slot's visibility play a part here.
bool ActionHit(int handle, int x, int y) {
    const Slot* slot = ActiveSlot(handle);
    const ActionPicture* picture = slot != nullptr ? FindPicture(*slot, 0) : nullptr;
    const ActionImage* image = picture != nullptr ? ImageOf(*slot, picture->image) : nullptr;
    if (image == nullptr) {
        return false;
    }
    // Turns the point into image coordinates: with the slot at 100, an anchorX of 16 and x 90,
    // across is 6. The 64-bit arithmetic keeps extreme coordinates from overflowing.
    const std::int64_t across = std::int64_t{x} - WholePart(slot->pos.x) + picture->anchorX;
    const std::int64_t down = std::int64_t{y} - WholePart(slot->pos.y) + picture->anchorY;
    return across >= 0 && across < image->width && down >= 0 && down < image->height;
}

bool ActionHit(int handle, ActionVector point, float radius) {
    const Slot* slot = ActiveSlot(handle);
    // Unlike the test between two slots, this one also demands a drawAlpha other than 0, so a
    // fully transparent slot cannot be hit by a point.
    return IsSolid(slot) && slot->drawAlpha != 0 && std::ranges::any_of(ShownBlocks(slot), [&](const HitBlock& block) {
               return Place(*slot, block).Overlaps({point, radius});
           });
}

bool ActionHit(int from, int to) {
    const Slot* striker = AnySlot(from, kOverFrom);
    const Slot* target = AnySlot(to, "action over handle ( ktaction_bHit(h) )");
    if (!IsSolid(target)) {
        return false;
    }
    // A null striker is harmless here, since StrikingBlocks gives it no blocks and the body that
    // dereferences it does not run. The striker uses its plain picture, the target the variant it
    // shows.
    for (const HitBlock& strikingBlock : StrikingBlocks(striker)) {
        const Circle striking = Place(*striker, strikingBlock);
        for (const HitBlock& block : ShownBlocks(target)) {
            if (striking.Overlaps(Place(*target, block))) {
                // The id is that of the target's block, not the striker's. The first overlapping
                // pair in list order decides, so the order of the blocks in a picture sets which
                // id is reported.
                g_hitFlag = block.id;
                return true;
            }
        }
    }
    return false;
}

std::uint16_t ActionGetHitFlag() {
    return g_hitFlag;
}

ActionVector ActionBlockPos(int handle, std::uint16_t id, int degree) {
    const Slot* slot = AnySlot(handle, "action over handle ( ktaction_vBlockPos )");
    const std::span<const HitBlock> blocks = ShownBlocks(slot);
    const auto block = std::ranges::find(blocks, id, &HitBlock::id);
    if (block == blocks.end()) {
        return kNoBlock;
    }
    // A negative degree asks for the slot's own angle, which leaves 0 free to mean no rotation. A
    // block was found, so the slot cannot be null at this point.
    return Place(*slot, *block, degree < 0 ? slot->degree : static_cast<float>(degree), slot->rateX).centre;
}

int ActionGetBlockData(int handle, std::uint16_t id, std::span<ActionVector> blocks) {
    const Slot* slot = AnySlot(handle, kOverBlockData);
    int count = 0;
    for (const HitBlock& block : ShownBlocks(slot)) {
        // Matching blocks beyond the room in the caller's span are dropped, and the returned count
        // covers just those written.
        if (block.id == id && count < std::ssize(blocks)) {
            // The angle leaves out baseDegree and the scale comes from Scale(), whereas
            // ActionBlockPos uses degree and rateX as they are. The two can therefore place the
            // same block differently.
            blocks[count++] = Place(*slot, block, slot->degree - slot->baseDegree, slot->Scale().x).WithRadiusInZ();
        }
    }
    return count;
}

int ActionGetBlockVector(int handle, std::span<ActionVector> blocks, float& radius, std::uint16_t& id) {
    const std::span<const HitBlock> shown = ShownBlocks(ActiveSlot(handle));
    // Without blocks, radius and id keep the values the caller put in. With blocks they describe
    // the first one, even if the caller's span has no room for it.
    if (!shown.empty()) {
        radius = shown.front().radius;
        id = shown.front().id;
    }
    const std::size_t count = std::min(shown.size(), blocks.size());
    std::ranges::transform(shown.first(count), blocks.begin(), [](const HitBlock& block) {
        // These are raw offsets from the picture data, without the slot's position, scale,
        // mirroring or rotation, and with y turned over: a block at 5, 8 comes out as 5, -8.
        return ActionVector{static_cast<float>(block.x), static_cast<float>(-block.y)};
    });
    return static_cast<int>(count);
}

int ActionGetHitCircles(int handle, std::span<ActionVector> circles) {
    const Slot* slot = AnySlot(handle, kOverFrom);
    const std::span<const HitBlock> blocks = StrikingBlocks(slot);
    // Limits the copy to what both sides hold, as transform does not check the room in the
    // destination.
    const std::size_t count = std::min(blocks.size(), circles.size());
    std::ranges::transform(blocks.first(count), circles.begin(),
                           [&](const HitBlock& block) { return Place(*slot, block).WithRadiusInZ(); });
    return static_cast<int>(count);
}

bool HitObject2D(std::int16_t x1, std::int16_t y1, std::int16_t w1, std::int16_t h1, std::int16_t x2, std::int16_t y2,
                 std::int16_t w2, std::int16_t h2) {
    // The 16-bit values widen to int on the way in, so a start of 30000 with a length of 10000
    // adds up to 40000 instead of wrapping. Both axes have to overlap.
    return SpansOverlap(x1, w1, x2, w2) && SpansOverlap(y1, h1, y2, h2);
}
