// The slot engine: a fixed table of animated slots that game objects drive by handle. Main thread only.
// Durations are ticks, that is calls of ActionProcess. A bad handle, a slot in the wrong state or a number out of
// range is reported; the operation then changes nothing, and a query answers 0, false or nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

#include "Classes/Action/ActionRecords.h"
#include "Classes/Action/ActionTypes.h"

namespace morva {
class Animate3D;
class Animation3D;
class CharMapLabel;
class Node;
class Sprite;
class Sprite3D;
}  // namespace morva

// The table

// Frees every slot. The layer is not kept alive.
void ActionInit(const std::shared_ptr<morva::Node>& layer);
void ActionSetActiveLayer(const std::shared_ptr<morva::Node>& layer);
[[nodiscard]] std::shared_ptr<morva::Node> ActionGetActiveLayer();
// kNoAction when the pool is full.
[[nodiscard]] int ActionUse(ActionPool pool);
// Only active slots are freed; a reserved one stays reserved.
void ActionFree(int handle);
void ActionFreeAll();
void ActionFreeGroupAction(const ActionGroupClass* group);
[[nodiscard]] bool ActionCheckGroupInUsed(const ActionGroupClass* group);
// Gives back the sprites that free slots keep for their next use.
void ActionResetActiveSprite();
void ActionSetPriority(int handle, int priority);
[[nodiscard]] ActionState ActionGetState(int handle);
[[nodiscard]] int ActionGetCntSprite(int handle);
// When on, a freed slot gives its sprites back at once.
void ActionSetFreeSprite(bool on);
void ActionSetNoDraw(bool on);
[[nodiscard]] int ActionGetTotalActived();
[[nodiscard]] int ActionGetMaxActived();
[[nodiscard]] int ActionGetTotalSprite();
void ActionSetSoundPlayFunction(std::function<void(int soundId)> play);

// Activation and playback

bool ActionActiveXY(int handle, float x, float y, const ActionGroupClass* group, int actionNo, bool face, int priority,
                    EndType endType, float rate, UseType kind = UseType::Image);
bool ActionActiveXY(int handle, float x, float y, const ActionGroupClass* group, std::string_view name, bool face,
                    int priority, EndType endType, float rate);
// At the action's own base position.
bool ActionActive(int handle, const ActionGroupClass* group, int actionNo, bool face, int priority, EndType endType,
                  float rate);
void ActionActive(int handle, const ActionGroupClass* group, std::string_view name, bool face, int priority,
                  EndType endType, float rate);
// The action moves, turns and fades the given layer instead of a sprite.
bool ActionLayerActive(int handle, float x, float y, const std::shared_ptr<morva::Node>& layer,
                       const ActionGroupClass* group, int actionNo, EndType endType, float rate);
void ActionLayerActive(int handle, float x, float y, const std::shared_ptr<morva::Node>& layer,
                       const ActionGroupClass* group, std::string_view name, EndType endType, float rate);
// Changing to the playing action does nothing unless it is a restart. False when there is no such action.
bool ActionChangeAction(int handle, int actionNo, bool restart = false);
bool ActionChangeAction(int handle, std::string_view name, bool restart);
bool ActionChangeAction(int handle, const ActionGroupClass* group, int actionNo);
bool ActionChangeAction(int handle, const ActionGroupClass* group, std::string_view name);
// Swaps the steps and pictures under the slot and goes on with the next step.
void ActionSetPlayAction(int handle, const ActionGroupClass* group, int actionNo);
void ActionSetPlayAction(int handle, const ActionGroupClass* group, std::string_view name);
void ActionPlay(int handle, bool play, EndType endType);
void ActionPause(int handle, bool pause);
void ActionSetEndType(int handle, EndType endType);
void ActionSetNowStep(int handle, int step);
// The ticks left of the current step.
void ActionSetSpeed(int handle, int ticks);
// Ticks added to every step.
void ActionSetPlaySpeed(int handle, int ticks);
void ActionSetGoHome(int handle, bool on);
[[nodiscard]] bool ActionGetPlayEnd(int handle);
void ActionSetPlayEnd(int handle, bool ended);
void ActionChangeBasePicIndex(int handle, int index);
void ActionSetMovingVector(int handle, float x, float y);
void ActionSetMoveRate(int handle, bool on);
void ActionSetRotateVector(int handle, bool on);
// The steps also move this vector, which must outlive the slot or be taken away with null.
void ActionSetPosPointer(int handle, ActionVector* position);

// The tick and the looks

void ActionProcess(float dt);
void ActionRefresh(float dt);
// The system offset shakes the screen and decays by itself. ActionAddSysX and ActionAddSysY set, they do not add.
void ActionSetSysXY(float x, float y);
void ActionAddSysX(float x);
void ActionAddSysY(float y);
void ActionSetSysEnable(int handle, bool on);
void ActionSetQuakePosition(float x, float y);
void ActionSetQuakeFlag(int handle, bool on);
void ActionSetColor(int handle, float red, float green, float blue);
void ActionAllSetColor(float red, float green, float blue);
void ActionSetBright(int handle, float bright);
[[nodiscard]] float ActionGetBright(int handle);
void ActionSetBlendMode(int handle, ActionBlend mode);
void ActionSetShadow(int handle, bool on);
// The alpha runs from 0 to 255.
void ActionSetShadow(int handle, float dx, float dy, float alpha, float rate);
// A tinted, additive copy above the slot. 0 frames switch it off; a negative count keeps it on.
void ActionSetLight(int handle, int frames, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
// Blinks between the first two pictures of the named action for so many draws.
bool ActionChangePicAction(int handle, std::string_view name, int count);
void ActionSetAlwayDegree(int handle, bool on, float degree);
void ActionSetUpdatePos(int handle, bool on);
void ActionSetRectWidthHeight(int handle, int width, int height);
// Sets up a clipping rectangle. A slot inside it counts its coordinates from the rectangle's top left.
void ActionSetViewPort(int viewPort, int x, int y, int width, int height, int z);
void ActionSetViewPort(int handle, int viewPort);
void ActionSetCameraMask(int handle, std::uint16_t mask);
void ActionSetGlobalZOrder(int handle, int z);
void ActionSetGlobalZOrderAll(int handle, int z);
void ActionSetPositionZ(int handle, float z);
void ActionSetPositionZAll(int handle, float z);
[[nodiscard]] bool ActionGetVisible(int handle);
[[nodiscard]] std::shared_ptr<morva::Sprite> ActionGetccSprite(int handle);
// These two have no effect.
void ActionSetColorEffect(int handle, int effect, float red, float green, float blue);
void ActionSetTestFlag(int handle, bool on);

// Texts

// The font action's pictures are '0' to '9', 'a' to 'z' and 'A' to 'Z'.
[[gnu::format(printf, 12, 13)]] void ActionObjstrActive(int handle, float x, float y, int wordWidth,
                                                        const ActionGroupClass* group, int actionNo, bool face,
                                                        int priority, EndType endType, float rate, TextAlign align,
                                                        const char* format, ...);
[[gnu::format(printf, 12, 13)]] void ActionObjstrActive(int handle, float x, float y, int wordWidth,
                                                        const ActionGroupClass* group, std::string_view name, bool face,
                                                        int priority, EndType endType, float rate, TextAlign align,
                                                        const char* format, ...);
// The font action's pictures are '!' to '~', each as wide as its image.
[[gnu::format(printf, 12, 13)]] void ActionASCIIActive(int handle, float x, float y, int wordWidth,
                                                       const ActionGroupClass* group, int actionNo, bool face,
                                                       int priority, EndType endType, float rate, TextAlign align,
                                                       const char* format, ...);
[[gnu::format(printf, 12, 13)]] void ActionASCIIActive(int handle, float x, float y, int wordWidth,
                                                       const ActionGroupClass* group, std::string_view name, bool face,
                                                       int priority, EndType endType, float rate, TextAlign align,
                                                       const char* format, ...);
// Big5 text from a group that was loaded in font mode.
[[gnu::format(printf, 10, 11)]] void ActionChineseActive(int handle, float x, float y, const ActionGroupClass* group,
                                                         int actionNo, int priority, EndType endType, float rate,
                                                         TextAlign align, const char* format, ...);
[[gnu::format(printf, 10, 11)]] void ActionChineseActive(int handle, float x, float y, const ActionGroupClass* group,
                                                         std::string_view name, int priority, EndType endType,
                                                         float rate, TextAlign align, const char* format, ...);
// An engine label whose char map is the action's first picture.
[[gnu::format(printf, 15, 16)]] void ActionCharMapActive(int handle, float x, float y, int wordWidth, int itemWidth,
                                                         int itemHeight, int startChar, const ActionGroupClass* group,
                                                         int actionNo, bool face, int priority, EndType endType,
                                                         float rate, TextAlign align, const char* format, ...);
[[gnu::format(printf, 15, 16)]] void ActionCharMapActive(int handle, float x, float y, int wordWidth, int itemWidth,
                                                         int itemHeight, int startChar, const ActionGroupClass* group,
                                                         std::string_view name, bool face, int priority,
                                                         EndType endType, float rate, TextAlign align,
                                                         const char* format, ...);
[[gnu::format(printf, 2, 3)]] void ActionPrintf(int handle, const char* format, ...);
void ActionSetAlign(int handle, TextAlign align);
void ActionSetWordWidth(int handle, int wordWidth);
// When on, ActionPrintf puts the glyph 'a' between groups of three digits.
void ActionSetMoneySymbolFlag(int handle, bool on);
[[nodiscard]] std::shared_ptr<morva::CharMapLabel> ActionGetccLabel(int handle);

// 3D models

// An empty texture path keeps the model's own looks.
void Action3DActive(int handle, float x, float y, std::string_view model, std::string_view texture, int priority,
                    float scale);
void Action3DChangeModel(int handle, std::string_view model, std::string_view texture);
// Repeats a stretch of the model's animation, given in seconds.
void Action3DRunAction(int handle, float from, float duration);
void Action3DSetSpeed(int handle, float speed);
void Action3DSetRotation(int handle, float x, float y, float z);
[[nodiscard]] std::shared_ptr<morva::Sprite3D> Action3DGetSprite(int handle);
[[nodiscard]] std::shared_ptr<morva::Animation3D> Action3DGetAnimation(int handle);
[[nodiscard]] std::shared_ptr<morva::Animate3D> Action3DGetAnimate(int handle);
// Pauses the engine actions of every node; Action3DUpdate then steps the models by hand.
void Action3DPauseAll();
void Action3DResumeAll();
void Action3DUpdate(float dt);

// Automatic motions

void ActionAutoSize(int handle, SizeKind kind, float from, float to, float step);
[[nodiscard]] SizeKind ActionGetSizeKind(int handle);
void ActionAutoRotate(int handle, enumRotateType type, float a, float b);
[[nodiscard]] bool ActionGetAutoRotate(int handle);
// One frame sets the alpha at once.
void ActionSetAlpha(int handle, std::uint8_t alpha, int frames, bool freeAtEnd);
[[nodiscard]] float ActionGetAlpha(int handle);
void ActionAutoAlpha(int handle, FadeMode mode, int frames, std::uint8_t from, std::uint8_t to, bool hideAtEnd);
void ActionAutoAlpha(const morva::Node& layer, FadeMode mode, int frames, std::uint8_t from, std::uint8_t to,
                     bool hideAtEnd);
[[nodiscard]] FadeMode ActionGetFadeMode(int handle);
void ActionFadeOutActionName(std::string_view name, int frames);
void ActionAutoFade(int handle, ColorFade type, int frames);
void ActionAllAutoFade(ColorFade type, int frames);
// A negative count moves without end.
void ActionSetAutoMove(int handle, float dx, float dy, int count);
void ActionSetAutoMove(int handle, bool on);
void ActionSetAutoMoveVector(int handle, float dx, float dy);
void ActionAddAutoMoveVector(int handle, float dx, float dy);
[[nodiscard]] int ActionGetAutoMoveCnt(int handle);
// With fade ticks the slot fades out at the end of the curve and is freed. Without p0 it starts where the slot is.
void ActionSetAutoBezier(int handle, ActionVector p0, ActionVector p1, ActionVector p2, int ticks, int fadeTicks);
void ActionSetAutoBezier(int handle, ActionVector p1, ActionVector p2, int ticks, int fadeTicks);
void ActionSetAutoBezier(int handle, ActionVector p2, int ticks, int fadeTicks);
void ActionSetAutoBezier(int handle, bool on);
// Counts an object string up to the target.
void ActionAutoCount(int handle, int frames, int target, CountMode mode, int delay);
void ActionSetDelay(int handle, int ticks);

// Hit tests. A query writes no more blocks than its span holds.

// Whether the point lies in the picture's image, taken without scale, rotation or mirror.
[[nodiscard]] bool ActionHit(int handle, int x, int y);
[[nodiscard]] bool ActionHit(int handle, ActionVector point, float radius);
[[nodiscard]] bool ActionHit(int from, int to);
// The id of the block of `to` in the latest hit between two slots.
[[nodiscard]] std::uint16_t ActionGetHitFlag();
// A negative degree stands for the slot's own. (-1000, -1000, -1000) when there is no such block.
[[nodiscard]] ActionVector ActionBlockPos(int handle, std::uint16_t id, int degree);
// The centres of the blocks with that id, each with its radius in z.
int ActionGetBlockData(int handle, std::uint16_t id, std::span<ActionVector> blocks);
// Every block as it stands in the picture, with y upwards; the radius and the id are the first block's.
int ActionGetBlockVector(int handle, std::span<ActionVector> blocks, float& radius, std::uint16_t& id);
// The circles with which the slot hits as the `from` of ActionHit, placed in the world, each with its radius in z.
// There are none while the slot is not active, is hidden or shows a blank step.
int ActionGetHitCircles(int handle, std::span<ActionVector> circles);
[[nodiscard]] bool HitObject2D(std::int16_t x1, std::int16_t y1, std::int16_t w1, std::int16_t h1, std::int16_t x2,
                               std::int16_t y2, std::int16_t w2, std::int16_t h2);

// Properties

void ActionSetRate(int handle, float rate);
void ActionSetRate(int handle, float x, float y);
[[nodiscard]] float ActionGetRate(int handle, RateKind which);
void ActionGetRate(int handle, float& x, float& y);
[[nodiscard]] float ActionGetRateW(int handle);
[[nodiscard]] float ActionGetRateH(int handle);
// Also moves the home position, which ActionMoveXY does not.
void ActionSetXY(int handle, float x, float y);
void ActionGetXY(int handle, float& x, float& y);
void ActionGetOldXY(int handle, float& x, float& y);
void ActionMoveXY(int handle, float dx, float dy);
[[nodiscard]] float ActionGetZ(int handle);
void ActionSetZ(int handle, float z);
void ActionSetShow(int handle, bool show);
[[nodiscard]] bool ActionGetShow(int handle);
void ActionSetFace(int handle, bool face);
[[nodiscard]] bool ActionGetFace(int handle);
void ActionSetRotate(int handle, float degrees);
[[nodiscard]] float ActionGetRotate(int handle);
[[nodiscard]] float ActionGetDegree(int handle);
[[nodiscard]] float ActionGetNowDegree(int handle, bool lessBase);
// The playing action's flags.
[[nodiscard]] int ActionGetType(int handle);
[[nodiscard]] int ActionGetNo(int handle);
[[nodiscard]] std::string_view ActionGetActionName(int handle);
[[nodiscard]] const ActionGroupClass* ActionGetGroup(int handle);
void ActionGetBaseXY(int handle, float& x, float& y);
[[nodiscard]] int ActionGetPriority(int handle);
[[nodiscard]] int ActionGetNowStep(int handle);
[[nodiscard]] int ActionGetTotalStep(int handle);
[[nodiscard]] int ActionGetTotalPicture(int handle);
[[nodiscard]] int ActionGetNowBasePic(int handle);
[[nodiscard]] const ActionPicture* ActionGetPicture(int handle);
[[nodiscard]] const ActionImage* ActionGetImage(int handle);
void ActionSetFreeCounter(int handle, int ticks);
// Whether the children that the steps spawn take the slot's base picture index.
void ActionSetCallObjBaseFlag(int handle, bool on);
void ActionSetSoundName(int handle, std::string_view name);
[[nodiscard]] std::string_view ActionGetSoundName(int handle);
[[nodiscard]] int ActionGetWindIndex(int handle);
void ActionSetWindRate(int handle, float rate);
void ActionSetBoxRotate(int handle, bool on);
