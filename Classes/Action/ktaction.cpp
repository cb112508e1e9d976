/*
 * Forwards calls to the Action functions and keeps no state of its own. Most calls name their
 * target by an integer handle, and overloads choose between an action's number and its name, or
 * between a switch and full settings. Some functions return a fixed 1 where the call beneath gives
 * no result to pass on, so that 1 says nothing about success. Calls with a format string build the
 * finished text first and hand it on as an argument of "%s". Conversions done on the way are
 * small: color bytes become fractions, and floats widen to doubles.
 */
#include "Classes/Action/ktaction.h"

#include "Classes/Action/FormattedText.h"

int ktaction_iInit() {
    ActionInit(nullptr);
    // Fixed, like the 1 from the refresh and process calls below; callers cannot read a failure
    // from it.
    return 1;
}

int ktaction_iUse(ActionPool pool) {
    // The handle for the other calls is whatever the pool request returns, passed on unchecked.
    return ActionUse(pool);
}

int ktaction_iFree(int handle) {
    ActionFree(handle);
    // The result is the empty handle, so a caller can free and clear its variable in one
    // statement: handle = ktaction_iFree(handle).
    return kNoAction;
}

int ktaction_iFreeAll() {
    ActionFreeAll();
    return 1;
}

int ktaction_iRefresh(float dt) {
    ActionRefresh(dt);
    return 1;
}

int ktaction_iProcess(float dt) {
    ActionProcess(dt);
    return 1;
}

void ktaction_FreeGroupAction(const ActionGroupClass* group) {
    ActionFreeGroupAction(group);
}

int ktaction_iActiveXY(int handle, float x, float y, const ActionGroupClass* group, int actionNo, bool face,
                       int priority, EndType endType, float rate) {
    // This form passes on the result of the activation, unlike ktaction_iActive(), which answers 1
    // in any case.
    return ActionActiveXY(handle, x, y, group, actionNo, face, priority, endType, rate);
}

int ktaction_iActiveXY(int handle, float x, float y, const ActionGroupClass* group, std::string_view name, bool face,
                       int priority, EndType endType, float rate) {
    return ActionActiveXY(handle, x, y, group, name, face, priority, endType, rate);
}

int ktaction_iActive(int handle, const ActionGroupClass* group, int actionNo, bool face, int priority, EndType endType,
                     float rate) {
    ActionActive(handle, group, actionNo, face, priority, endType, rate);
    // Does not show whether the group or the action number was accepted.
    return 1;
}

int ktaction_iActive(int handle, const ActionGroupClass* group, std::string_view name, bool face, int priority,
                     EndType endType, float rate) {
    ActionActive(handle, group, name, face, priority, endType, rate);
    return 1;
}

int ktaction_iObjstrActive(int handle, float x, float y, int wordWidth, const ActionGroupClass* group, int actionNo,
                           bool face, int priority, EndType endType, float rate, TextAlign align, const char* format,
                           ...) {
    // The arguments are formatted here, since a variadic function cannot pass its "..." on to
    // another one.
    FORMAT_TEXT();
    // The finished text goes in as an argument, not as the format. Otherwise a percent sign in it,
    // as in "100%", would be read as the start of a conversion.
    ActionObjstrActive(handle, x, y, wordWidth, group, actionNo, face, priority, endType, rate, align, "%s",
                       text.CStr());
    return 1;
}

int ktaction_iObjstrActive(int handle, float x, float y, int wordWidth, const ActionGroupClass* group,
                           std::string_view name, bool face, int priority, EndType endType, float rate, TextAlign align,
                           const char* format, ...) {
    // As in the overload by number, the text is complete before the call below.
    FORMAT_TEXT();
    ActionObjstrActive(handle, x, y, wordWidth, group, name, face, priority, endType, rate, align, "%s", text.CStr());
    return 1;
}

int ktaction_iASCIIActive(int handle, float x, float y, int wordWidth, const ActionGroupClass* group, int actionNo,
                          bool face, int priority, EndType endType, float rate, TextAlign align, const char* format,
                          ...) {
    FORMAT_TEXT();
    ActionASCIIActive(handle, x, y, wordWidth, group, actionNo, face, priority, endType, rate, align, "%s",
                      text.CStr());
    // The same text is sent a second time, now through ActionPrintf() and after the handle was
    // activated. The ktaction_iObjstrActive() pair does without this step.
    ActionPrintf(handle, "%s", text.CStr());
    return 1;
}

int ktaction_iASCIIActive(int handle, float x, float y, int wordWidth, const ActionGroupClass* group,
                          std::string_view name, bool face, int priority, EndType endType, float rate, TextAlign align,
                          const char* format, ...) {
    FORMAT_TEXT();
    ActionASCIIActive(handle, x, y, wordWidth, group, name, face, priority, endType, rate, align, "%s", text.CStr());
    // Keep this in step with the overload by number, which also activates first and prints second.
    ActionPrintf(handle, "%s", text.CStr());
    return 1;
}

void ktaction_vSetXY(int handle, float x, float y) {
    ActionSetXY(handle, x, y);
}

void ktaction_vMoveXY(int handle, float dx, float dy) {
    ActionMoveXY(handle, dx, dy);
}

void ktaction_vGetXY(int handle, float& x, float& y) {
    // The caller's variables go straight through, so they keep their old values wherever the call
    // beneath writes nothing.
    ActionGetXY(handle, x, y);
}

void ktaction_vGetBaseXY(int handle, double& x, double& y) {
    // A float reference cannot bind to the caller's doubles, so the values pass through locals.
    // These start at 0, which is what the caller gets if nothing is written to them.
    float baseX = 0;
    float baseY = 0;
    ActionGetBaseXY(handle, baseX, baseY);
    x = baseX;
    y = baseY;
}

void ktaction_vSetGoHome(int handle, bool on) {
    ActionSetGoHome(handle, on);
}

void ktaction_SetMoveRate(int handle, bool on) {
    ActionSetMoveRate(handle, on);
}

void ktaction_vSetAutoMove(int handle, float dx, float dy, int ticks) {
    ActionSetAutoMove(handle, dx, dy, ticks);
}

// Chosen by two arguments. A number in second place converts to bool, so anything but 0 means on.
void ktaction_vSetAutoMove(int handle, bool on) {
    ActionSetAutoMove(handle, on);
}

void ktaction_vSetAutoMoveVector(int handle, float dx, float dy) {
    ActionSetAutoMoveVector(handle, dx, dy);
}

void ktaction_vAddAutoMoveVector(int handle, float dx, float dy) {
    ActionAddAutoMoveVector(handle, dx, dy);
}

int ktaction_iGetAutoMoveCnt(int handle) {
    return ActionGetAutoMoveCnt(handle);
}

// The form with all three points. The two shorter ones drop p0, then p0 and p1, and leave the
// missing points to ActionSetAutoBezier().
void ktaction_vSetAutoBezier(int handle, ActionVector p0, ActionVector p1, ActionVector p2, int ticks, int fadeTicks) {
    ActionSetAutoBezier(handle, p0, p1, p2, ticks, fadeTicks);
}

void ktaction_vSetAutoBezier(int handle, ActionVector p1, ActionVector p2, int ticks, int fadeTicks) {
    ActionSetAutoBezier(handle, p1, p2, ticks, fadeTicks);
}

// Only the last point is given, and it keeps the name p2 that it has in the longer forms.
void ktaction_vSetAutoBezier(int handle, ActionVector p2, int ticks, int fadeTicks) {
    ActionSetAutoBezier(handle, p2, ticks, fadeTicks);
}

// Takes a switch in place of points, so no curve is described by this call.
void ktaction_vSetAutoBezier(int handle, bool on) {
    ActionSetAutoBezier(handle, on);
}

void ktaction_AddSysX(float x) {
    ActionAddSysX(x);
}

void ktaction_AddSysY(float y) {
    ActionAddSysY(y);
}

void ktaction_SetSysXY(float x, float y) {
    ActionSetSysXY(x, y);
}

// A single rate goes on as one value; the overload below hands on x and y separately.
void ktaction_vSetRate(int handle, float rate) {
    ActionSetRate(handle, rate);
}

void ktaction_vSetRate(int handle, float x, float y) {
    ActionSetRate(handle, x, y);
}

float ktaction_fGetRate(int handle, RateKind which) {
    return ActionGetRate(handle, which);
}

// Gives both axes through the references, while the overload above returns the one value that
// which selects.
void ktaction_fGetRate(int handle, float& x, float& y) {
    ActionGetRate(handle, x, y);
}

float ktaction_fGetRateW(int handle) {
    return ActionGetRateW(handle);
}

float ktaction_fGetRateH(int handle) {
    return ActionGetRateH(handle);
}

// The last three are all floats, so the compiler does not notice a swap; the order is from, to,
// step.
void ktaction_AutoSize(int handle, SizeKind kind, float from, float to, float step) {
    ActionAutoSize(handle, kind, from, to, step);
}

void ktaction_vSetShow(int handle, bool show) {
    ActionSetShow(handle, show);
}

bool ktaction_blGetShow(int handle) {
    return ActionGetShow(handle);
}

void ktaction_vSetFace(int handle, bool face) {
    ActionSetFace(handle, face);
}

bool ktaction_blGetFace(int handle) {
    return ActionGetFace(handle);
}

// The alpha comes before the ticks here, but after them in ktaction_vAlphaFade(). Swapped
// arguments can still compile, because an int converts to a byte: 300 ticks in the place of alpha
// would become 44.
void ktaction_vSetAlpha(int handle, std::uint8_t alpha, int ticks, bool freeAtEnd) {
    ActionSetAlpha(handle, alpha, ticks, freeAtEnd);
}

std::uint8_t ktaction_bGetAlpha(int handle) {
    // Narrowed to a byte, so only whole values from 0 to 255 come through unchanged.
    return static_cast<std::uint8_t>(ActionGetAlpha(handle));
}

void ktaction_vAlphaFade(int handle, FadeMode mode, int ticks, std::uint8_t from, std::uint8_t to, bool hideAtEnd) {
    // The closing flag hides at the end, whereas the one of ktaction_vSetAlpha() is named for
    // freeing; the two go to different calls.
    ActionAutoAlpha(handle, mode, ticks, from, to, hideAtEnd);
}

FadeMode ktaction_bGetFadeMode(int handle) {
    return ActionGetFadeMode(handle);
}

void ktaction_FadeOutActionName(std::string_view name, int ticks) {
    ActionFadeOutActionName(name, ticks);
}

void ktaction_vSetTgaMode(int handle, ActionBlend mode) {
    // What is set is the blend mode, typed as ActionBlend.
    ActionSetBlendMode(handle, mode);
}

void ktaction_vSetASCIIColor(int handle, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    constexpr float kFull = 255;
    // Scales bytes to the range 0 to 1: 255 gives 1, 51 gives 0.2. The divisor has to be a float,
    // because integer division would turn all values below 255 into 0.
    ActionSetColor(handle, red / kFull, green / kFull, blue / kFull);
}

// The second argument is ignored. Calls that differ only in it set the same color for the whole
// handle.
void ktaction_vSetColorUV(int handle, int, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    ktaction_vSetASCIIColor(handle, red, green, blue);
}

void ktaction_vSetBright(int handle, float bright) {
    ActionSetBright(handle, bright);
}

float ktaction_vGetBright(int handle) {
    return ActionGetBright(handle);
}

void ktaction_SetLight(int handle, int ticks, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    // Unlike the color above, these bytes are passed on without scaling.
    ActionSetLight(handle, ticks, red, green, blue);
}

void ktaction_vSetShadow(int handle, bool on) {
    ActionSetShadow(handle, on);
}

// Passes an offset, an alpha and a rate; the overload above only switches.
void ktaction_vSetShadow(int handle, float dx, float dy, std::uint8_t alpha, float rate) {
    ActionSetShadow(handle, dx, dy, alpha, rate);
}

void ktaction_vSetRotate(int handle, float degrees) {
    ActionSetRotate(handle, degrees);
}

float ktaction_fGetDegree(int handle) {
    return ActionGetDegree(handle);
}

float ktaction_GetNowDegree(int handle, bool lessBase) {
    return ActionGetNowDegree(handle, lessBase);
}

void ktaction_AutoRotate(int handle, enumRotateType type, float a, float b) {
    ActionAutoRotate(handle, type, a, b);
}

void ktaction_AutoRotate(int handle, bool on, float a, float b) {
    // The switch is translated into a rotation type: on is Spin, off is Set. In both cases a and b
    // go along, so they matter when switching off as well.
    ActionAutoRotate(handle, on ? enumRotateType::Spin : enumRotateType::Set, a, b);
}

bool ktaction_blGetAotoRotate(int handle) {
    return ActionGetAutoRotate(handle);
}

void ktaction_SetBoxRotate(int handle, bool on) {
    ActionSetBoxRotate(handle, on);
}

void ktaction_vSetZ(int handle, float z) {
    ActionSetZ(handle, z);
}

float ktaction_fGetZ(int handle) {
    return ActionGetZ(handle);
}

void ktaction_vSetPriority(int handle, int priority) {
    ActionSetPriority(handle, priority);
}

int ktaction_iGetPriority(int handle) {
    return ActionGetPriority(handle);
}

void ktaction_vSetAlign(int handle, TextAlign align) {
    ActionSetAlign(handle, align);
}

void ktaction_vSetWordWidth(int handle, int wordWidth) {
    ActionSetWordWidth(handle, wordWidth);
}

void ktaction_vPrintf(int handle, const char* format, ...) {
    FORMAT_TEXT();
    // Formatted once above, then passed under "%s" so that percent signs in the text survive.
    ActionPrintf(handle, "%s", text.CStr());
}

// The first argument is a handle here, but a viewport number in the overload below. Both are ints,
// so only the number of arguments tells the two apart.
void ktaction_vSetViewPort(int handle, int viewPort) {
    ActionSetViewPort(handle, viewPort);
}

void ktaction_vSetViewPort(int viewPort, int x, int y, int width, int height, int z) {
    // Describes the viewport itself and involves no handle.
    ActionSetViewPort(viewPort, x, y, width, height, z);
}

void ktaction_vSetEndType(int handle, EndType endType) {
    ActionSetEndType(handle, endType);
}

void ktaction_vPlay(int handle, bool play, EndType endType) {
    ActionPlay(handle, play, endType);
}

void ktaction_vPause(int handle, bool pause) {
    ActionPause(handle, pause);
}

bool ktaction_bGetPlayEnd(int handle) {
    return ActionGetPlayEnd(handle);
}

void ktaction_vSetPlayEnd(int handle, bool ended) {
    ActionSetPlayEnd(handle, ended);
}

void ktaction_vSetNowStep(int handle, int step) {
    ActionSetNowStep(handle, step);
}

int ktaction_sGetNowStep(int handle) {
    return ActionGetNowStep(handle);
}

void ktaction_vSetSpeed(int handle, int ticks) {
    ActionSetSpeed(handle, ticks);
}

// Has the same signature as ktaction_vSetSpeed() but leads to a different call, so the two are not
// interchangeable.
void ktaction_vSetPlaySpeed(int handle, int ticks) {
    ActionSetPlaySpeed(handle, ticks);
}

void ktaction_vSetDelay(int handle, int ticks) {
    ActionSetDelay(handle, ticks);
}

int ktaction_vChangeAction(int handle, int actionNo, bool restart) {
    ActionChangeAction(handle, actionNo, restart);
    // The forms that take a number answer 1 in any case; those that take a name return the result
    // of the change.
    return 1;
}

// There is no restart flag in the forms that also change the group.
int ktaction_vChangeAction(int handle, const ActionGroupClass* group, int actionNo) {
    ActionChangeAction(handle, group, actionNo);
    return 1;
}

int ktaction_vChangeAction(int handle, std::string_view name, bool restart) {
    // This result is worth testing, as it comes from the call that was given the name.
    return ActionChangeAction(handle, name, restart);
}

int ktaction_vChangeAction(int handle, const ActionGroupClass* group, std::string_view name) {
    return ActionChangeAction(handle, group, name);
}

void ktaction_vChangeBasePicIndex(int handle, int index) {
    ActionChangeBasePicIndex(handle, index);
}

int ktaction_vChangePicAction(int handle, std::string_view name, int count) {
    return ActionChangePicAction(handle, name, count);
}

int ktaction_iGetNo(int handle) {
    return ActionGetNo(handle);
}

// A view does not own its characters. A caller that wants to keep the name beyond the action's
// life should copy it into a string.
std::string_view ktaction_pGetNoName(int handle) {
    return ActionGetActionName(handle);
}

int ktaction_iGetType(int handle) {
    return ActionGetType(handle);
}

const ActionPicture* ktaction_iGetPicture(int handle) {
    return ActionGetPicture(handle);
}

int ktaction_GetTotalStep(int handle) {
    return ActionGetTotalStep(handle);
}

int ktaction_GetTotalPicture(int handle) {
    return ActionGetTotalPicture(handle);
}

int ktaction_GetNowBasePic(int handle) {
    return ActionGetNowBasePic(handle);
}

bool ktaction_bHit(int handle, int x, int y) {
    // Tests a point given in whole numbers; the next overload takes a vector and a radius.
    return ActionHit(handle, x, y);
}

bool ktaction_bHit(int handle, ActionVector point, float radius) {
    return ActionHit(handle, point, radius);
}

// With a single int after the first handle, that int is another handle, not a coordinate.
bool ktaction_bHit(int handle, int other) {
    return ActionHit(handle, other);
}

ActionVector ktaction_vBlockPos(int handle, std::uint16_t id, int degree) {
    return ActionBlockPos(handle, id, degree);
}

// The caller owns the storage, and the span carries its length along, so no separate count is
// passed.
int ktaction_iGetBlockData(int handle, std::uint16_t id, std::span<ActionVector> blocks) {
    return ActionGetBlockData(handle, id, blocks);
}

// Ignores its arguments and activates nothing; the result is 0 for any input.
int ktaction_iTextureActive(int, float, float, std::int16_t, std::int16_t, std::int16_t, std::int16_t, int, float) {
    return 0;
}

void ktaction_vSetTextureXY(int, float, float) {}

void ktaction_vSetUVColorEffect(int, int) {}

// Agrees with the empty setter above: no effect is stored, so the answer is 0 for any handle.
int ktaction_iGetUVColorEffect(int) {
    return 0;
}

void ktaction_SetSamePriorityMode(int) {}
