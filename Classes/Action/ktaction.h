// The facade through which game code drives the slot engine; action.h says what each operation does.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "Classes/Action/action.h"
#include "Classes/Action/action_group.h"
#include "Classes/Action/utils.h"

// Life cycle

int ktaction_iInit();
[[nodiscard]] int ktaction_iUse(ActionPool pool);
// Answers kNoAction, for the caller to keep as its handle.
int ktaction_iFree(int handle);
int ktaction_iFreeAll();
int ktaction_iRefresh(float dt);
int ktaction_iProcess(float dt);
void ktaction_FreeGroupAction(const ActionGroupClass* group);

// Activation

int ktaction_iActiveXY(int handle, float x, float y, const ActionGroupClass* group, int actionNo, bool face,
                       int priority, EndType endType, float rate);
int ktaction_iActiveXY(int handle, float x, float y, const ActionGroupClass* group, std::string_view name, bool face,
                       int priority, EndType endType, float rate);
int ktaction_iActive(int handle, const ActionGroupClass* group, int actionNo, bool face, int priority, EndType endType,
                     float rate);
int ktaction_iActive(int handle, const ActionGroupClass* group, std::string_view name, bool face, int priority,
                     EndType endType, float rate);
[[gnu::format(printf, 12, 13)]] int ktaction_iObjstrActive(int handle, float x, float y, int wordWidth,
                                                           const ActionGroupClass* group, int actionNo, bool face,
                                                           int priority, EndType endType, float rate, TextAlign align,
                                                           const char* format, ...);
[[gnu::format(printf, 12, 13)]] int ktaction_iObjstrActive(int handle, float x, float y, int wordWidth,
                                                           const ActionGroupClass* group, std::string_view name,
                                                           bool face, int priority, EndType endType, float rate,
                                                           TextAlign align, const char* format, ...);
[[gnu::format(printf, 12, 13)]] int ktaction_iASCIIActive(int handle, float x, float y, int wordWidth,
                                                          const ActionGroupClass* group, int actionNo, bool face,
                                                          int priority, EndType endType, float rate, TextAlign align,
                                                          const char* format, ...);
[[gnu::format(printf, 12, 13)]] int ktaction_iASCIIActive(int handle, float x, float y, int wordWidth,
                                                          const ActionGroupClass* group, std::string_view name,
                                                          bool face, int priority, EndType endType, float rate,
                                                          TextAlign align, const char* format, ...);

// Position and motion

void ktaction_vSetXY(int handle, float x, float y);
void ktaction_vMoveXY(int handle, float dx, float dy);
void ktaction_vGetXY(int handle, float& x, float& y);
void ktaction_vGetBaseXY(int handle, double& x, double& y);
void ktaction_vSetGoHome(int handle, bool on);
void ktaction_SetMoveRate(int handle, bool on);
void ktaction_vSetAutoMove(int handle, float dx, float dy, int ticks);
void ktaction_vSetAutoMove(int handle, bool on);
void ktaction_vSetAutoMoveVector(int handle, float dx, float dy);
void ktaction_vAddAutoMoveVector(int handle, float dx, float dy);
[[nodiscard]] int ktaction_iGetAutoMoveCnt(int handle);
void ktaction_vSetAutoBezier(int handle, ActionVector p0, ActionVector p1, ActionVector p2, int ticks, int fadeTicks);
void ktaction_vSetAutoBezier(int handle, ActionVector p1, ActionVector p2, int ticks, int fadeTicks);
void ktaction_vSetAutoBezier(int handle, ActionVector p2, int ticks, int fadeTicks);
void ktaction_vSetAutoBezier(int handle, bool on);
void ktaction_AddSysX(float x);
void ktaction_AddSysY(float y);
void ktaction_SetSysXY(float x, float y);

// Appearance

void ktaction_vSetRate(int handle, float rate);
void ktaction_vSetRate(int handle, float x, float y);
[[nodiscard]] float ktaction_fGetRate(int handle, RateKind which);
void ktaction_fGetRate(int handle, float& x, float& y);
[[nodiscard]] float ktaction_fGetRateW(int handle);
[[nodiscard]] float ktaction_fGetRateH(int handle);
void ktaction_AutoSize(int handle, SizeKind kind, float from, float to, float step);
void ktaction_vSetShow(int handle, bool show);
[[nodiscard]] bool ktaction_blGetShow(int handle);
void ktaction_vSetFace(int handle, bool face);
[[nodiscard]] bool ktaction_blGetFace(int handle);
void ktaction_vSetAlpha(int handle, std::uint8_t alpha, int ticks, bool freeAtEnd);
[[nodiscard]] std::uint8_t ktaction_bGetAlpha(int handle);
void ktaction_vAlphaFade(int handle, FadeMode mode, int ticks, std::uint8_t from, std::uint8_t to, bool hideAtEnd);
[[nodiscard]] FadeMode ktaction_bGetFadeMode(int handle);
void ktaction_FadeOutActionName(std::string_view name, int ticks);
void ktaction_vSetTgaMode(int handle, ActionBlend mode);
void ktaction_vSetASCIIColor(int handle, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
void ktaction_vSetColorUV(int handle, int unused, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
void ktaction_vSetBright(int handle, float bright);
[[nodiscard]] float ktaction_vGetBright(int handle);
void ktaction_SetLight(int handle, int ticks, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
void ktaction_vSetShadow(int handle, bool on);
void ktaction_vSetShadow(int handle, float dx, float dy, std::uint8_t alpha, float rate);
void ktaction_vSetRotate(int handle, float degrees);
[[nodiscard]] float ktaction_fGetDegree(int handle);
[[nodiscard]] float ktaction_GetNowDegree(int handle, bool lessBase);
void ktaction_AutoRotate(int handle, enumRotateType type, float a, float b);
void ktaction_AutoRotate(int handle, bool on, float a, float b);
[[nodiscard]] bool ktaction_blGetAotoRotate(int handle);
void ktaction_SetBoxRotate(int handle, bool on);
void ktaction_vSetZ(int handle, float z);
[[nodiscard]] float ktaction_fGetZ(int handle);
void ktaction_vSetPriority(int handle, int priority);
[[nodiscard]] int ktaction_iGetPriority(int handle);
void ktaction_vSetAlign(int handle, TextAlign align);
void ktaction_vSetWordWidth(int handle, int wordWidth);
[[gnu::format(printf, 2, 3)]] void ktaction_vPrintf(int handle, const char* format, ...);
void ktaction_vSetViewPort(int handle, int viewPort);
void ktaction_vSetViewPort(int viewPort, int x, int y, int width, int height, int z);

// Playback

void ktaction_vSetEndType(int handle, EndType endType);
void ktaction_vPlay(int handle, bool play, EndType endType);
void ktaction_vPause(int handle, bool pause);
[[nodiscard]] bool ktaction_bGetPlayEnd(int handle);
void ktaction_vSetPlayEnd(int handle, bool ended);
void ktaction_vSetNowStep(int handle, int step);
[[nodiscard]] int ktaction_sGetNowStep(int handle);
void ktaction_vSetSpeed(int handle, int ticks);
void ktaction_vSetPlaySpeed(int handle, int ticks);
void ktaction_vSetDelay(int handle, int ticks);
int ktaction_vChangeAction(int handle, int actionNo, bool restart = false);
int ktaction_vChangeAction(int handle, const ActionGroupClass* group, int actionNo);
int ktaction_vChangeAction(int handle, std::string_view name, bool restart);
int ktaction_vChangeAction(int handle, const ActionGroupClass* group, std::string_view name);
void ktaction_vChangeBasePicIndex(int handle, int index);
int ktaction_vChangePicAction(int handle, std::string_view name, int count);

// Queries

[[nodiscard]] int ktaction_iGetNo(int handle);
[[nodiscard]] std::string_view ktaction_pGetNoName(int handle);
[[nodiscard]] int ktaction_iGetType(int handle);
[[nodiscard]] const ActionPicture* ktaction_iGetPicture(int handle);
[[nodiscard]] int ktaction_GetTotalStep(int handle);
[[nodiscard]] int ktaction_GetTotalPicture(int handle);
[[nodiscard]] int ktaction_GetNowBasePic(int handle);

// Hit tests

[[nodiscard]] bool ktaction_bHit(int handle, int x, int y);
[[nodiscard]] bool ktaction_bHit(int handle, ActionVector point, float radius);
[[nodiscard]] bool ktaction_bHit(int handle, int other);
[[nodiscard]] ActionVector ktaction_vBlockPos(int handle, std::uint16_t id, int degree);
int ktaction_iGetBlockData(int handle, std::uint16_t id, std::span<ActionVector> blocks);

// Without effect

int ktaction_iTextureActive(int handle, float x, float y, std::int16_t left, std::int16_t top, std::int16_t width,
                            std::int16_t height, int priority, float rate);
void ktaction_vSetTextureXY(int handle, float x, float y);
void ktaction_vSetUVColorEffect(int handle, int effect);
[[nodiscard]] int ktaction_iGetUVColorEffect(int handle);
void ktaction_SetSamePriorityMode(int mode);
