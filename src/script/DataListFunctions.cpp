// Lua family DataList_: named numbers and strings on the active object,
// which must carry a data list (GUI objects and other DataList classes).
// Every message prints even when the silence flag is set.

#include <cstring>
#include <string>

#include "script/DataList.h"
#include "script/LuaBinding.h"

namespace {

constexpr FunctionMessage kNoActiveList{"%s:  Failed, no active object\n", Mute::Never};
constexpr FunctionMessage kUnknownType{"%s:  Failed, cannot resolve type %s\n", Mute::Never};

constexpr char kStoreArgs[] = "name, type, value";
constexpr char kReadArgs[] = "name, type";

// Reads (name, type, value) into a typed value; false with the family's
// message when the type letter is unknown.
bool ReadValue(const ScriptArgs& args, const char* function, DataValue* out) {
    const char* type = args.Text(2);
    if (std::strcmp(type, "N") == 0) {
        *out = DataValue::Number(args.Float(3));
        return true;
    }
    if (std::strcmp(type, "S") == 0) {
        *out = DataValue::String(args.String(3));
        return true;
    }
    Report(kUnknownType, function, type);
    return false;
}

// The name argument: text (or a number), else the argument list is wrong.
const char* NameArgument(const ScriptArgs& args, const char* function) {
    const char* name = args.TextOrNull(1);
    if (!name) Report(kFamilyBadArgs, function);
    return name;
}

// The exported work below is also reached by the RE_ data functions, after
// their own active-entity check and without a count check of theirs, so it
// checks the count itself, against the same argument text as the rows.
const char* CheckedNameArgument(const ScriptArgs& args, const char* function, const ArgCount& count) {
    if (!count.Fits(args.Count()) || !args.Readable()) {
        Report(kFamilyBadArgs, function);
        return nullptr;
    }
    return NameArgument(args, function);
}

constexpr ArgCount kStoreCount{kStoreArgs, 0};
constexpr ArgCount kReadCount{kReadArgs, 0};

// Shared by Define and SetData, which differ only in whether strict mode
// applies.
int StoreData(const ScriptArgs& args, const char* function, bool define, DataList& list) {
    const char* name = CheckedNameArgument(args, function, kStoreCount);
    if (!name) return 0;
    DataValue value = DataValue::Number(0.0f);
    if (!ReadValue(args, function, &value)) return 0;
    if (define) list.DefineDataEntry(name, std::move(value));
    else list.AddDataEntry(name, std::move(value));
    return 0;
}

int GetData(lua_State* L, const ScriptArgs& args, DataList& list) {
    const char* name = CheckedNameArgument(args, "DataList_GetData", kReadCount);
    if (!name) return ReturnNumber(L, 0);
    const DataValue* value = list.GetDataEntry(name);
    if (!value) return ReturnNumber(L, 0);
    const char* type = args.Text(2);
    if (std::strcmp(type, "N") == 0) return ReturnNumber(L, value->AsFloat());
    if (std::strcmp(type, "S") == 0) return ReturnString(L, value->AsString().c_str());
    Report(kUnknownType, "DataList_GetData", type);
    return ReturnNumber(L, 0);
}

// The name is checked before the active object, as it always was.
int DataList_Define(lua_State* L, const ScriptArgs& args) {
    if (!NameArgument(args, "DataList_Define")) return 0;
    DataList* list = ActiveAs<DataList>("DataList_Define", AnyType, kNoActiveList);
    return list ? DataListDefine(L, args, *list) : 0;
}

int DataList_SetData(lua_State* L, const ScriptArgs& args) {
    if (!NameArgument(args, "DataList_SetData")) return 0;
    DataList* list = ActiveAs<DataList>("DataList_SetData", AnyType, kNoActiveList);
    return list ? DataListSetData(L, args, *list) : 0;
}

int DataList_GetData(lua_State* L, const ScriptArgs& args) {
    if (!NameArgument(args, "DataList_GetData")) return ReturnNumber(L, 0);
    DataList* list = ActiveAs<DataList>("DataList_GetData", AnyType, kNoActiveList);
    return list ? GetData(L, args, *list) : ReturnNumber(L, 0);
}

constexpr ScriptFunction kRows[] = {
    {"DataList_Define", DataList_Define, kStoreArgs, "",
     "Stores a value under the name on the active object's list, even a strict list; type \"N\" is a number, "
     "\"S\" a string.",
     kFamilyChecked},
    {"DataList_SetData", DataList_SetData, kStoreArgs, "",
     "Stores a value under the name on the active object's list (a strict list takes only names defined "
     "before); type \"N\" is a number, \"S\" a string.",
     kFamilyChecked},
    {"DataList_GetData", DataList_GetData, kReadArgs, "value",
     "The value under the name on the active object's list, read as type \"N\" (a number) or \"S\" (a "
     "string); 0 when the name is missing.",
     Refusal{&kFamilyBadArgs, Result::Number, 0}},
};

const FunctionMessage* const kMessages[] = {&kNoActiveList, &kUnknownType};

const ScriptFamily kFamily{
    "Data lists",
    "Named numbers and strings kept on the active object, which must carry a data list (GUI objects do): "
    "scripts fill them and engine code reads them back. A strict list only accepts names defined before; the "
    "names \"X\" and \"X|...\" are anonymous and accumulate instead of replacing. A value is converted when "
    "read as the other type. Every message prints even when the silence flag is set.",
    kRows, kMessages};

}  // namespace

int DataListDefine(lua_State*, const ScriptArgs& args, DataList& list) {
    return StoreData(args, "DataList_Define", true, list);
}

int DataListSetData(lua_State*, const ScriptArgs& args, DataList& list) {
    return StoreData(args, "DataList_SetData", false, list);
}

int DataListGetData(lua_State* L, const ScriptArgs& args, DataList& list) { return GetData(L, args, list); }

void RegisterDataListFunctions(lua_State* L) { RegisterFamily(L, kFamily); }
