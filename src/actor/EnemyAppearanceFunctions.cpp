// Lua families of an enemy's looks and hit shapes: Enemy_Appearance_ with
// Enemy_AllocateOverlays and Enemy_SetOverlay (the active enemy's
// animations, facing, palette, overlays and tints) and Hitbox_ (the active
// enemy hitbox's per-frame rectangles and their projectiles).

#include <algorithm>
#include <cstring>
#include <string>

#include "actor/Enemy.h"
#include "actor/EnemyAppearance.h"
#include "actor/EnemyHitbox.h"
#include "entity/RootProjectile.h"
#include "physics/Collision.h"
#include "resource/Bitmap.h"
#include "resource/CorvelAnimation.h"
#include "script/DataLibrary.h"
#include "script/LuaBinding.h"

namespace {

// --- Messages ----------------------------------------------------------------------

constexpr FunctionMessage kNotEnemy{"Warning, current active object is not Enemy type. %p\n", Mute::Never};
// Printed by FindHitbox with the address of whatever object is active, which is null when nothing
// is, so the log shows what stood where an enemy hitbox was expected.
constexpr FunctionMessage kNotHitbox{"Warning, current active object is not EnemyHitbox type. %p\n", Mute::Never};

// The first %s takes the name of the calling Lua function and the second the path that was looked
// up; SetAnimation supplies both.
constexpr FunctionMessage kAnimationUnresolved{"%s: Error, Animation %s failed to resolve.\n", Mute::Never};
// Reported when SetAnimationCount refuses the requested count; the %i receives
// EnemyAppearance::kMaxAnimations, so the log states the limit rather than the rejected value.
constexpr FunctionMessage kTooManyAnimationSlots{
    "EnemyAppearance::SetAnimationsTotal error, number of Animations specified is more than %i.\n", Mute::Never};
// Receives the rejected slot index from SetAnimationIndex; -1 never reaches this message because
// that handler lets it through.
constexpr FunctionMessage kIndexOutOfBounds{
    "EnemyAppearance::SetAnimationIndex warning, Animation index out of bounds, %i.\n", Mute::Never};
// The %s echoes the script's own facing text, exactly as FacingFromText failed to read it.
constexpr FunctionMessage kBadDirection{
    "EnemyAppearance::TranslateStringDirectionFacing: Failed, invalid direction given: %s\n", Mute::Never};
// The %s is the puppet type text that BootPuppet declined.
constexpr FunctionMessage kNoPuppet{"EnemyAppearance: Failed to boot puppet, no type %s\n", Mute::Never};
// The %i is the raw facing integer, because only the left and right facings have text to return.
constexpr FunctionMessage kUntranslatableFacing{
    "%s(AnimationDirectionFacing): Error, returned a direction that is not currently translateable: %i\n",
    Mute::Never};
// Enemy_SetOverlay reports this only for an OverlayResult of kBadAnimation, and passes the
// animation index (its second argument), not the overlay slot.
constexpr FunctionMessage kOverlayOutOfBounds{
    "EnemyAppearance::SetOverlay - Warning, Animation index out of bounds, %i.\n", Mute::Never};

// This message and the six below it are selected by ReportError, one for each EnemyHitbox::Error
// value that SetHitbox can return.
constexpr FunctionMessage kDataAnimationOutOfBounds{
    "EnemyHitbox::SetHitboxData error, Animation index given out of bounds.\n", Mute::Never};
// Without a line break, as scripts have always seen it.
constexpr FunctionMessage kDataAnimationsNotSet{"EnemyHitbox::SetHitboxData error, number of Animations was not set.",
                                                Mute::Never};
// Reported when the frame index passed to SetHitboxData lies outside the frame count set for that
// animation.
constexpr FunctionMessage kDataFrameOutOfBounds{"EnemyHitbox:SetHitboxData error, frame index given is out of bounds.\n",
                                                Mute::Never};
// Reported when the facing text did not resolve to a facing that SetHitboxData accepts.
constexpr FunctionMessage kDataFacingNotSet{"EnemyHitbox::SetHitboxData error, direction facing not set.\n",
                                            Mute::Never};
// Reported when the hitbox index is outside the count that was set with NumberOfHitboxes.
constexpr FunctionMessage kDataHitboxOutOfBounds{"EnemyHitbox::SetHitboxData error, hitbox index given out of bounds.\n",
                                                 Mute::Never};
// Reported when the frame exists by count but the table was never built for it, which happens when
// Hitbox_AllocateHitboxData has not run.
constexpr FunctionMessage kDataNotAllocated{
    "EnemyHitbox::SetHitboxData error, hitbox data was not allocated for that frame.\n", Mute::Never};
// Reported when the rectangle handed to SetHitboxData has a negative width or height, after each
// value has passed through Coordinate.
constexpr FunctionMessage kDataNegativeSize{
    "EnemyHitbox::SetHitboxData error, size given of hitbox were negative values.\n", Mute::Never};
// SetAnimationSize prints this for any result other than kOk, so every failure reads as a negative
// size.
constexpr FunctionMessage kNegativeAnimationSize{
    "EnemyHitbox::SetAnimationSize error, width or height specified is a negative value.\n", Mute::Never};
// Reported for counts below 1; the upper limit has its own message, which names
// EnemyHitbox::kMaxHitboxes.
constexpr FunctionMessage kTooFewHitboxes{
    "EnemyHitbox::SetNumberOfHitboxes error, number of hitboxes specified is less than 1.\n", Mute::Never};
// The %i receives EnemyHitbox::kMaxHitboxes.
constexpr FunctionMessage kTooManyHitboxes{
    "EnemyHitbox::SetNumberOfHitboxes error, number of hitboxes specified is more than %i.\n", Mute::Never};
// Reported for animation counts below 1.
constexpr FunctionMessage kTooFewAnimations{
    "EnemyHitbox::SetNumberOfAnimations error, number of Animations specified is less than 1.\n", Mute::Never};
// The %i receives EnemyHitbox::kMaxAnimations.
constexpr FunctionMessage kTooManyAnimations{
    "EnemyHitbox::SetNumberOfAnimations error, number of Animations specified is more than %i.\n", Mute::Never};
// The %d receives the animation index that the script passed in.
constexpr FunctionMessage kFramesAnimationOutOfBounds{
    "EnemyHitbox::SetNumberOfFramesForAnimation error, Animation index specified is out of bounds. %d\n", Mute::Never};
// Reported for frame counts below 1.
constexpr FunctionMessage kTooFewFrames{
    "EnemyHitbox::SetNumberOfFramesForAnimation error, number of frames specified is less than 1.\n", Mute::Never};
// The %i receives EnemyHitbox::kMaxFramesPerAnimation.
constexpr FunctionMessage kTooManyFrames{
    "EnemyHitbox::SetNumberOfFramesForAnimation error, number of frames specified is more than %i.\n", Mute::Never};
// Reported when frames are counted before NumberOfAnimations has been set.
constexpr FunctionMessage kFramesAnimationsNotSet{
    "EnemyHitbox::SetNumberOfFramesForAnimation error, number of Animations was not set.\n", Mute::Never};
// Hitbox_AllocateHitboxData reports this when it is called before any animation count exists.
constexpr FunctionMessage kAllocateNotSet{"EnemyHitbox::CalculateHitboxes error, number of Animations was not set.\n",
                                          Mute::Never};
// The %i receives kMaxTableEntries, cast to int32_t so the value matches the format.
constexpr FunctionMessage kTableTooLarge{
    "EnemyHitbox::CalculateHitboxes error, the table would hold more than %i hitboxes.\n", Mute::Never};
// Hitbox_CalculateMissingHitboxes prints this once for each entry it gets back, in the order
// animation, frame, hitbox.
constexpr FunctionMessage kMissingHitbox{
    "EnemyHitbox::CalculateMissingHitboxes error, Animation index %i, frame index %i, hitbox index %i has no hitbox "
    "set for either direction facing.\n",
    Mute::Never};
// In this message and the three below it, the first %s is "Hitbox_DeriveFromAnimation" and the
// remaining fields come from that function's arguments.
constexpr FunctionMessage kDeriveFacing{"%s: Failed, direction facing %s is not Left or Right.\n", Mute::Never};
// The %i is the animation argument.
constexpr FunctionMessage kDeriveNoAnimation{"%s: Failed, the enemy has no animation %i.\n", Mute::Never};
// The fields are the animation and then the frame.
constexpr FunctionMessage kDeriveNoFrame{"%s: Failed, animation %i has no frame %i.\n", Mute::Never};
// The format names the frame before the animation, and the call passes frame, animation to match
// that order.
constexpr FunctionMessage kDeriveNotAllocated{"%s: Failed, the hitbox table has no frame %i of animation %i.\n",
                                              Mute::Never};

// --- The objects the functions act on ----------------------------------------------

// The active object as an enemy, or null after the warning (which shows
// what is active instead).
Enemy* FindEnemy(lua_State*, const char*) {
    // The function ignores both of its parameters; the shared active object decides the target.
    RootObject* active = ActiveObject();
    // The type tag is checked first and dynamic_cast second, so an object whose tag says enemy but
    // which is not an Enemy still yields null.
    Enemy* enemy = active && active->type == ObjectType::kEnemy ? dynamic_cast<Enemy*>(active) : nullptr;
    // The warning fires on a null active object as well, and prints a null address in that case.
    if (!enemy) Report(kNotEnemy, static_cast<void*>(active));
    return enemy;
}

// Works the same way as FindEnemy, but tests for kEnemyHitbox and casts to EnemyHitbox.
EnemyHitbox* FindHitbox(lua_State*, const char*) {
    RootObject* active = ActiveObject();
    EnemyHitbox* hitbox =
        active && active->type == ObjectType::kEnemyHitbox ? dynamic_cast<EnemyHitbox*>(active) : nullptr;
    if (!hitbox) Report(kNotHitbox, static_cast<void*>(active));
    return hitbox;
}

// --- Enemy_Appearance_SetProperty ---------------------------------------------------

int SetAnimationsTotal(lua_State*, const ScriptArgs& a, Enemy& e) {
    // Argument 1 holds the property name, so the values begin at argument 2. A count that
    // SetAnimationCount refuses is only reported; nothing else here reacts to it.
    if (!e.Appearance().SetAnimationCount(a.Int(2))) Report(kTooManyAnimationSlots, EnemyAppearance::kMaxAnimations);
    return 0;
}

int SetAnimation(lua_State*, const ScriptArgs& a, Enemy& e) {
    // The path is copied into a std::string before the library is touched, so it is still held for
    // the message and for SetAnimation.
    const std::string path = a.String(3);
    DataLibrary* library = ScriptLibrary();
    // This stays null when no library exists, which takes the failure branch below.
    RootObject* entry = nullptr;
    if (library) {
        // The message below says what went wrong; the library's own
        // not-found line would only repeat it.
        const bool quiet = library->ErrorsSuppressed();
        // The earlier suppression state is saved and restored rather than reset to false, so a
        // caller that had errors suppressed still has them suppressed afterwards.
        library->SetSuppressErrors(true);
        entry = library->GetEntry(path.c_str());
        library->SetSuppressErrors(quiet);
    }
    // The entry must have the animation tag and also cast to CorvelAnimation; on failure the slot
    // is left untouched.
    if (!entry || entry->type != ObjectType::kAnimation || !dynamic_cast<CorvelAnimation*>(entry)) {
        Report(kAnimationUnresolved, "Enemy_Appearance_SetProperty", path.c_str());
        return 0;
    }
    // Argument 2 gives the slot and the path itself is passed on. Only the lookup above checks
    // that the path resolves.
    e.Appearance().SetAnimation(a.Int(2), path);
    return 0;
}

int SetAnimationOffsets(lua_State*, const ScriptArgs& a, Enemy& e) {
    // The current offsets are read only so they can serve as ClampCoordinate's second argument for
    // each axis.
    float x = 0.0f, y = 0.0f;
    e.Appearance().GetDrawOffset(x, y);
    e.Appearance().SetDrawOffset(ClampCoordinate(a.Float(2), x), ClampCoordinate(a.Float(3), y));
    return 0;
}

int SetAnimationIndex(lua_State*, const ScriptArgs& a, Enemy& e) {
    const int32_t index = a.Int(2);
    EnemyAppearance& look = e.Appearance();
    // Slot -1 is let through to SetAnimationIndex. Otherwise the range is 0 to count-1: with 3
    // slots, 0 to 2 pass, while 3 and -2 are reported and ignored.
    if (index != -1 && (index < 0 || index >= look.GetAnimationCount())) {
        Report(kIndexOutOfBounds, index);
        return 0;
    }
    look.SetAnimationIndex(index);
    return 0;
}

int SetDirectionFacing(lua_State*, const ScriptArgs& a, Enemy& e) {
    // FacingFromText returns kFacingNone for any text it does not recognise, and that case leaves
    // the facing unchanged.
    const int32_t facing = EnemyAppearance::FacingFromText(a.Text(2));
    if (facing == EnemyAppearance::kFacingNone) {
        Report(kBadDirection, a.Text(2));
        return 0;
    }
    e.Appearance().SetDirectionFacing(facing);
    return 0;
}

int SetHorizontalFlip(lua_State*, const ScriptArgs& a, Enemy& e) {
    // The flag is set directly. The doc notes that SetDirectionFacing can also toggle it.
    e.Appearance().SetHorizontalFlip(a.Bool(2));
    return 0;
}

int SetPaletteData(lua_State*, const ScriptArgs& a, Enemy& e) {
    // Argument 2 is the palette path and argument 3 the swap set; this handler does not check
    // either one.
    e.Appearance().SetPalette(a.String(2), a.String(3));
    return 0;
}

int SetPuppetMode(lua_State*, const ScriptArgs& a, Enemy& e) {
    // The appearance keeps whatever state BootPuppet left; the only response to a false return is
    // the message.
    if (!e.Appearance().BootPuppet(a.Text(2))) Report(kNoPuppet, a.Text(2));
    return 0;
}

int SetPuppetAnim(lua_State*, const ScriptArgs& a, Enemy& e) {
    // The name is passed through unchecked.
    e.Appearance().SetPuppetAnimation(a.String(2));
    return 0;
}

int SetPuppetAnimPercent(lua_State*, const ScriptArgs& a, Enemy& e) {
    // The percent is passed through without any clamping.
    e.Appearance().SetPuppetAnimationPercent(a.Float(2));
    return 0;
}

// The puppet has no parts to flag.
int SetPuppetHitboxBlocksBuster(lua_State*, const ScriptArgs&, Enemy&) { return 0; }

int SetPanicAnimation(lua_State*, const ScriptArgs& a, Enemy& e) {
    // The slot index is stored without a bounds check, unlike AnimationIndex.
    e.Appearance().SetPanicAnimation(a.Int(2));
    return 0;
}

int SetRotation(lua_State*, const ScriptArgs& a, Enemy& e) {
    EnemyAppearance& look = e.Appearance();
    // The value is kept within ±1e6 degrees, and the current rotation is passed as ClampFloat's
    // last argument.
    look.SetRotation(ClampFloat(a.Float(2), -1.0e6f, 1.0e6f, look.GetRotation()));
    return 0;
}

// Each row holds the property name, the argument text, the return text, the handler and the doc
// text. The name in argument 1 of Enemy_Appearance_SetProperty selects the row.
const ScriptProperty<Enemy> kAppearanceSetters[] = {
    {"AnimationsTotal", "count", "", SetAnimationsTotal,
     "How many animation slots it has, all empty (none for 0 or less, at most 4096); the current animation "
     "becomes 0."},
    {"Animation", "index, path", "", SetAnimation,
     "Puts the animation registered at `path` in slot `index` (ignored outside the slots); the path must hold "
     "an animation."},
    {"AnimationOffsets", "x, y", "", SetAnimationOffsets,
     "Where its frames and hitbox rectangles hang from, relative to its position."},
    {"AnimationIndex", "index", "", SetAnimationIndex,
     "Shows the animation in that slot (-1 changes nothing); the tick count restarts when it changes."},
    {"AnimationDirectionFacing", "\"Left\" or \"Right\"", "", SetDirectionFacing,
     "Turns it: a facing other than the current one toggles the horizontal flip."},
    {"HorizontalFlip", "on", "", SetHorizontalFlip, "Draws its frames mirrored left to right."},
    {"PaletteData", "palette path, swap set", "", SetPaletteData,
     "Draws it through that swap set of the palette registered at the path."},
    {"PuppetMode", "\"Goblin\" or \"DragonTank\"", "", SetPuppetMode,
     "Switches to a skeletal puppet. This engine's puppets have no parts: the enemy then draws nothing and has "
     "no puppet hitboxes."},
    {"PuppetAnim", "name", "", SetPuppetAnim, "The puppet's animation (kept; the puppet has no parts)."},
    {"PuppetAnimPercent", "percent", "", SetPuppetAnimPercent,
     "How far through its animation the puppet is (kept; the puppet has no parts)."},
    {"PuppetHitboxBlocksBuster", "part, on", "", SetPuppetHitboxBlocksBuster,
     "Whether a puppet part blocks the player's shots (the puppet has no parts: nothing happens)."},
    {"PanicAnimation", "index", "", SetPanicAnimation, "The animation slot kept for panic (stored only)."},
    {"Rotation", "degrees", "", SetRotation, "Turns its frames about their centre."},
};

// FindEnemy runs before any handler, so a handler is only reached with a valid Enemy.
const PropertySet<Enemy> kAppearanceSetterSet{"Enemy_Appearance_SetProperty", kAppearanceSetters, FindEnemy};

// --- Enemy_Appearance_GetProperty ---------------------------------------------------

int GetAnimationIndex(lua_State* L, const ScriptArgs&, Enemy& e) {
    // Returns the stored slot index as it is, so -1 or any other value set earlier comes back
    // unchanged.
    return ReturnInteger(L, e.Appearance().GetAnimationIndex());
}

int GetDirectionFacing(lua_State* L, const ScriptArgs&, Enemy& e) {
    // Only the left and right facings have text. Any other value, such as the one present before a
    // facing is set, logs a message and returns nil.
    const int32_t facing = e.Appearance().GetDirectionFacing();
    if (facing == EnemyAppearance::kFacingLeft) return ReturnString(L, "Left");
    if (facing == EnemyAppearance::kFacingRight) return ReturnString(L, "Right");
    Report(kUntranslatableFacing, "Enemy_Appearance_GetProperty", facing);
    return ReturnNil(L);
}

int GetAnimationSize(lua_State* L, const ScriptArgs& a, Enemy& e) {
    // Argument 2 picks the slot. GetAnimation yields null for an empty slot or one out of range,
    // and both cases give 0, 0.
    const CorvelAnimation* animation = e.Appearance().GetAnimation(a.Int(2));
    // The size comes from frame 0 only, so an animation with frames of different sizes reports the
    // size of its first frame.
    const Bitmap* frame = animation ? animation->GetFrame(0) : nullptr;
    lua_pushinteger(L, frame ? frame->GetFrameWidth() : 0);
    lua_pushinteger(L, frame ? frame->GetFrameHeight() : 0);
    // Two values are always pushed, so a script can unpack width and height even after a failure.
    return 2;
}

// The puppet has no parts: every part is at the origin, unturned.
int GetPositionOf(lua_State* L, const ScriptArgs&, Enemy&) {
    // Part names are never read; both coordinates are fixed at 0.
    lua_pushnumber(L, 0.0);
    lua_pushnumber(L, 0.0);
    return 2;
}

// The result is always 0, whatever part is named.
int GetRotationOf(lua_State* L, const ScriptArgs&, Enemy&) { return ReturnNumber(L, 0.0); }

// These rows are matched against argument 1 in the same way as the setters.
const ScriptProperty<Enemy> kAppearanceGetters[] = {
    {"AnimationIndex", "", "index", GetAnimationIndex, "The animation slot on show."},
    {"AnimationDirectionFacing", "", "\"Left\" or \"Right\"", GetDirectionFacing,
     "Which way it faces; nil, after a message, before any facing was set."},
    {"AnimationSize", "index", "width, height", GetAnimationSize,
     "The frame size of that slot's animation, 0, 0 for an empty slot or one outside the slots."},
    {"PositionOf", "part", "x, y", GetPositionOf, "Where a puppet part is (0, 0: the puppet has no parts)."},
    {"RotationOf", "part", "degrees", GetRotationOf, "How far a puppet part is turned (0: the puppet has no parts)."},
};

// kGetterNoMatch decides what happens when argument 1 names no row.
const PropertySet<Enemy> kAppearanceGetterSet{"Enemy_Appearance_GetProperty", kAppearanceGetters, FindEnemy,
                                              kGetterNoMatch};

// --- Overlays ------------------------------------------------------------------------

int Enemy_AllocateOverlays(lua_State* L, const ScriptArgs& args) {
    // The count comes from argument 1, because these functions take no property name. It reaches
    // AllocateOverlays without any range check here.
    if (Enemy* enemy = FindEnemy(L, nullptr)) enemy->Appearance().AllocateOverlays(args.Int(1));
    return 0;
}

int Enemy_SetOverlay(lua_State* L, const ScriptArgs& args) {
    // Returns with no values pushed when no enemy is active; FindEnemy has already warned.
    Enemy* enemy = FindEnemy(L, nullptr);
    if (!enemy) return 0;
    const int32_t index = args.Int(2);
    // Argument 1 is the overlay slot, argument 2 the animation and argument 3 the frame. Any
    // result other than kBadAnimation, including a slot out of range, passes silently.
    if (enemy->Appearance().SetOverlay(args.Int(1), index, args.Int(3)) ==
        EnemyAppearance::OverlayResult::kBadAnimation)
        Report(kOverlayOutOfBounds, index);
    return 0;
}

// Property sets and plain functions are mixed in a single table. The getter row carries
// kCheckedNil in addition.
constexpr ScriptFunction kAppearanceRows[] = {
    {"Enemy_Appearance_SetProperty", kAppearanceSetterSet, "name, ...", "",
     "Sets a property of the active enemy's appearance."},
    {"Enemy_Appearance_GetProperty", kAppearanceGetterSet, "name[, index]", "the property's values",
     "Reads a property of the active enemy's appearance.", kCheckedNil},
    {"Enemy_AllocateOverlays", Enemy_AllocateOverlays, "count", "",
     "Gives the active enemy `count` overlay slots (0 to 256), empty; the old overlays go."},
    {"Enemy_SetOverlay", Enemy_SetOverlay, "slot, animation, frame", "",
     "Draws that frame of that animation slot over the active enemy's frame, in overlay `slot` (a slot outside "
     "the overlays is ignored)."},
};

// The messages this family lists. The hitbox messages, kNotHitbox included, are listed with
// kHitboxFamily instead.
const FunctionMessage* const kAppearanceMessages[] = {
    &kNotEnemy,   &kAnimationUnresolved,  &kTooManyAnimationSlots, &kIndexOutOfBounds,
    &kBadDirection, &kNoPuppet, &kUntranslatableFacing, &kOverlayOutOfBounds};

// Binds the family's name and description to its rows and messages;
// RegisterEnemyAppearanceFunctions registers it.
const ScriptFamily kAppearanceFamily{
    "Enemy appearance",
    "How the active enemy looks: a table of animation slots filled from the data library, the slot on show "
    "and the frame its tick count gives, the facing and horizontal flip, the draw offset its frames and hitbox "
    "rectangles hang from, a palette, overlays drawn over the frame, rotation. Its movement and attack "
    "handlers choose the slot and facing each tick unless a script does. These functions act on the active "
    "enemy.",
    kAppearanceRows, kAppearanceMessages};

// --- Hitbox_SetProperty ----------------------------------------------------------------

// Rectangles and offsets from scripts stay inside the world's coordinates.
int32_t Coordinate(const ScriptArgs& a, int index) {
    // The limit is kMaxWorldCoordinate as an int32_t. A script value is converted by TruncToRange
    // into a whole number inside ±limit, so floats built from it are whole pixels.
    constexpr int32_t kLimit = static_cast<int32_t>(kMaxWorldCoordinate);
    return TruncToRange(a.Double(index), -kLimit, kLimit);
}

// The messages of the errors a setter returns, for the errors it can give.
void ReportError(EnemyHitbox::Error error) {
    using E = EnemyHitbox::Error;
    // kOk, and any error without a case here, produce no output.
    switch (error) {
        case E::kOk: break;
        case E::kAnimationOutOfBounds: Report(kDataAnimationOutOfBounds); break;
        case E::kAnimationsNotSet: Report(kDataAnimationsNotSet); break;
        case E::kFrameOutOfBounds: Report(kDataFrameOutOfBounds); break;
        case E::kFacingNotSet: Report(kDataFacingNotSet); break;
        case E::kHitboxOutOfBounds: Report(kDataHitboxOutOfBounds); break;
        case E::kNotAllocated: Report(kDataNotAllocated); break;
        case E::kNegativeSize: Report(kDataNegativeSize); break;
        default: break;
    }
}

int SetHitbox(lua_State*, const ScriptArgs& a, EnemyHitbox& h) {
    EnemyHitbox::Entry entry;
    // Arguments 6 to 9 hold x, y, width and height. Arguments 2 to 5 hold the animation, the
    // frame, the facing text and the hitbox index.
    entry.x = static_cast<float>(Coordinate(a, 6));
    entry.y = static_cast<float>(Coordinate(a, 7));
    entry.width = static_cast<float>(Coordinate(a, 8));
    entry.height = static_cast<float>(Coordinate(a, 9));
    // An unknown facing text is passed as whatever FacingFromText returns, and SetHitboxData
    // decides whether to refuse it.
    ReportError(h.SetHitboxData(a.Int(2), a.Int(3), EnemyAppearance::FacingFromText(a.Text(4)), a.Int(5), entry));
    return 0;
}

int SetAnimationSize(lua_State*, const ScriptArgs& a, EnemyHitbox& h) {
    // Both dimensions go through Coordinate first, so a negative value keeps its sign and
    // SetAnimationSize can refuse it.
    if (h.SetAnimationSize(Coordinate(a, 2), Coordinate(a, 3)) != EnemyHitbox::Error::kOk)
        Report(kNegativeAnimationSize);
    return 0;
}

int SetNumberOfHitboxes(lua_State*, const ScriptArgs& a, EnemyHitbox& h) {
    // Only the two count limits are reported; any other result is silent.
    switch (h.SetNumberOfHitboxes(a.Int(2))) {
        case EnemyHitbox::Error::kTooFewHitboxes: Report(kTooFewHitboxes); break;
        case EnemyHitbox::Error::kTooManyHitboxes: Report(kTooManyHitboxes, EnemyHitbox::kMaxHitboxes); break;
        default: break;
    }
    return 0;
}

int SetNumberOfAnimations(lua_State*, const ScriptArgs& a, EnemyHitbox& h) {
    // The appearance's own animation count is separate from this one; this setter only affects the
    // hitbox table's count.
    switch (h.SetNumberOfAnimations(a.Int(2))) {
        case EnemyHitbox::Error::kTooFewAnimations: Report(kTooFewAnimations); break;
        case EnemyHitbox::Error::kTooManyAnimations: Report(kTooManyAnimations, EnemyHitbox::kMaxAnimations); break;
        default: break;
    }
    return 0;
}

int SetNumberOfFrames(lua_State*, const ScriptArgs& a, EnemyHitbox& h) {
    const int32_t animation = a.Int(2);
    // Argument 2 is the animation index and argument 3 the frame count. The index is saved so the
    // out-of-bounds message can print it.
    switch (h.SetNumberOfFrames(animation, a.Int(3))) {
        case EnemyHitbox::Error::kAnimationOutOfBounds: Report(kFramesAnimationOutOfBounds, animation); break;
        case EnemyHitbox::Error::kTooFewFrames: Report(kTooFewFrames); break;
        case EnemyHitbox::Error::kTooManyFrames: Report(kTooManyFrames, EnemyHitbox::kMaxFramesPerAnimation); break;
        case EnemyHitbox::Error::kAnimationsNotSet: Report(kFramesAnimationsNotSet); break;
        default: break;
    }
    return 0;
}

int SetIgnoreMissingHitboxData(lua_State*, const ScriptArgs&, EnemyHitbox& h) {
    // This always sets the flag to true, whatever the arguments, so no property here clears it.
    h.SetIgnoreMissingHitboxData(true);
    return 0;
}

// The doc text sets the required order: counts first, then Hitbox_AllocateHitboxData, then the
// Hitbox rows.
const ScriptProperty<EnemyHitbox> kHitboxSetters[] = {
    {"Hitbox", "animation, frame, \"Left\" or \"Right\", hitbox, x, y, width, height", "", SetHitbox,
     "One rectangle of the table, in whole pixels from the enemy's position plus its draw offset. The table "
     "must have been built; an index outside it changes nothing and says which."},
    {"AnimationSize", "width, height", "", SetAnimationSize,
     "The frame size the mirrored rectangles of the other facing are reflected in."},
    {"NumberOfHitboxes", "count", "", SetNumberOfHitboxes,
     "How many rectangles a frame has (1 to 64): the old hitbox projectiles go and that many new ones, named "
     "\"Hitbox0\" on, are made. Set it before building the table."},
    {"NumberOfAnimations", "count", "", SetNumberOfAnimations,
     "How many animations the table covers (1 to 4096); every frame count goes back to 0."},
    {"NumberOfFramesPerAnimation", "animation, frames", "", SetNumberOfFrames,
     "How many frames one animation of the table has (1 to 65536)."},
    {"IgnoreMissingHitboxData", "", "", SetIgnoreMissingHitboxData,
     "Hitbox_CalculateMissingHitboxes stays quiet about rectangles set for neither facing."},
};

// FindHitbox runs before any of these handlers.
const PropertySet<EnemyHitbox> kHitboxSetterSet{"Hitbox_SetProperty", kHitboxSetters, FindHitbox};

// --- Hitbox_ functions -------------------------------------------------------------------

int Hitbox_AllocateHitboxData(lua_State* L, const ScriptArgs&) {
    EnemyHitbox* hitbox = FindHitbox(L, nullptr);
    if (!hitbox) return 0;
    // Needs the counts from the setters to be in place. A table that would exceed kMaxTableEntries
    // is refused with a message.
    switch (hitbox->AllocateHitboxData()) {
        case EnemyHitbox::Error::kAnimationsNotSet: Report(kAllocateNotSet); break;
        case EnemyHitbox::Error::kTableTooLarge:
            Report(kTableTooLarge, static_cast<int32_t>(EnemyHitbox::kMaxTableEntries));
            break;
        default: break;
    }
    return 0;
}

int Hitbox_ClearHitboxes(lua_State* L, const ScriptArgs&) {
    // Does nothing beyond FindHitbox's warning when no hitbox is active.
    if (EnemyHitbox* hitbox = FindHitbox(L, nullptr)) hitbox->ClearHitboxes();
    return 0;
}

int Hitbox_CalculateMissingHitboxes(lua_State* L, const ScriptArgs&) {
    EnemyHitbox* hitbox = FindHitbox(L, nullptr);
    if (!hitbox) return 0;
    // Each entry returned produces one message; an empty result prints nothing.
    for (const EnemyHitbox::Missing& m : hitbox->CalculateMissingHitboxes())
        Report(kMissingHitbox, m.animation, m.frame, m.hitbox);
    return 0;
}

int Hitbox_DeriveFromAnimation(lua_State* L, const ScriptArgs& args) {
    EnemyHitbox* hitbox = FindHitbox(L, nullptr);
    if (!hitbox) return 0;
    constexpr const char* kName = "Hitbox_DeriveFromAnimation";
    // Both indices are read once and reused both in the call and in whichever message is printed.
    const int32_t animation = args.Int(1), frame = args.Int(2);
    // Argument 3 is the facing text, and it is printed verbatim when the facing is refused.
    switch (hitbox->DeriveFromAnimation(animation, frame, EnemyAppearance::FacingFromText(args.Text(3)))) {
        case EnemyHitbox::Error::kFacingNotSet: Report(kDeriveFacing, kName, args.Text(3)); break;
        case EnemyHitbox::Error::kAnimationOutOfBounds: Report(kDeriveNoAnimation, kName, animation); break;
        case EnemyHitbox::Error::kFrameOutOfBounds: Report(kDeriveNoFrame, kName, animation, frame); break;
        case EnemyHitbox::Error::kNotAllocated: Report(kDeriveNotAllocated, kName, frame, animation); break;
        default: break;
    }
    return 0;
}

// Pops the hitbox and pushes the projectile in its place, so the script's
// pop after configuring the projectile gives it back the enemy.
int Hitbox_PushProjectile(lua_State* L, const ScriptArgs& args) {
    EnemyHitbox* hitbox = FindHitbox(L, nullptr);
    // Both the hitbox and the library must exist; if either is missing, the stack is left alone.
    DataLibrary* library = ScriptLibrary();
    if (!hitbox || !library) return 0;
    // The projectile is looked up before the pop, while the hitbox is still active. A null result
    // means the index was out of range.
    RootProjectile* projectile = hitbox->GetProjectile(args.Int(1));
    // The pop happens even when no projectile was found, so a bad index leaves the enemy active
    // with nothing pushed.
    library->PopActiveEntity();
    if (projectile) library->PushActiveEntity(projectile);
    return 0;
}

// Rows for registration; they include the property set and the five table functions.
constexpr ScriptFunction kHitboxRows[] = {
    {"Hitbox_SetProperty", kHitboxSetterSet, "name, ...", "", "Sets a property of the active enemy hitbox."},
    {"Hitbox_AllocateHitboxData", Hitbox_AllocateHitboxData, "", "",
     "Builds the active hitbox's table from its counts, every rectangle unset: for each animation its frames, "
     "two facings and the number of hitboxes."},
    {"Hitbox_ClearHitboxes", Hitbox_ClearHitboxes, "", "",
     "The active hitbox's projectiles go; its table and frame counts are dropped."},
    {"Hitbox_CalculateMissingHitboxes", Hitbox_CalculateMissingHitboxes, "", "",
     "Where a rectangle is set for one facing only, sets the other facing's as its mirror image in the "
     "animation width; says which are set for neither."},
    {"Hitbox_DeriveFromAnimation", Hitbox_DeriveFromAnimation, "animation, frame, \"Left\" or \"Right\"", "",
     "Sets that frame's rectangles for that facing from the hit rectangles stored in the enemy's animation "
     "frame, one per hitbox from hitbox 0."},
    {"Hitbox_PushProjectile", Hitbox_PushProjectile, "hitbox", "",
     "Pops the active hitbox and pushes its hitbox projectile of that index as the active object (configure it "
     "with Proj_SetProperty, then pop); an index outside the hitboxes only pops."},
};

// The message list for the hitbox family, covering its not-a-hitbox warning and every setter and
// table error.
const FunctionMessage* const kHitboxMessages[] = {
    &kNotHitbox,          &kDataAnimationOutOfBounds, &kDataAnimationsNotSet, &kDataFrameOutOfBounds,
    &kDataFacingNotSet,   &kDataHitboxOutOfBounds,    &kDataNotAllocated,     &kDataNegativeSize,
    &kNegativeAnimationSize, &kTooFewHitboxes,         &kTooManyHitboxes,      &kTooFewAnimations,
    &kTooManyAnimations,  &kFramesAnimationOutOfBounds, &kTooFewFrames,        &kTooManyFrames,
    &kFramesAnimationsNotSet, &kAllocateNotSet,        &kTableTooLarge,        &kMissingHitbox,
    &kDeriveFacing,       &kDeriveNoAnimation,        &kDeriveNoFrame,        &kDeriveNotAllocated};

// Binds the hitbox family; RegisterHitboxFunctions registers it.
const ScriptFamily kHitboxFamily{
    "Enemy hitboxes",
    "An enemy's hit rectangles per animation, frame and facing, and the hitbox projectiles that carry them: "
    "each tick every projectile takes its rectangle of the frame the enemy shows (one without a rectangle waits "
    "far outside the level), hurts the player it touches with the enemy's contact damage and takes the "
    "player's shots for the enemy, while the enemy does not use its box as its hitbox. Set the number of "
    "hitboxes, of animations and of frames, build the table, then fill it. These functions act on the active "
    "enemy hitbox (Enemy_PushPropertyAsActiveObject(\"Hitbox\")).",
    kHitboxRows, kHitboxMessages};

}  // namespace

// Makes every row of kAppearanceFamily available to Lua in the given state.
void RegisterEnemyAppearanceFunctions(lua_State* L) { RegisterFamily(L, kAppearanceFamily); }

// Makes every row of kHitboxFamily available to Lua in the given state.
void RegisterHitboxFunctions(lua_State* L) { RegisterFamily(L, kHitboxFamily); }
