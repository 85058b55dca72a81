// Lua family DataList_: named numbers and strings on the active object,
// which must carry a data list (GUI objects and other DataList classes).
// Every message prints even when the silence flag is set.

#include <cstring>
#include <string>

#include "script/DataList.h"
#include "script/LuaBinding.h"

namespace {

constexpr FunctionMessage kNoActiveList{"%s:  Failed, no active object\n", Mute::Never};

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
    Report(Mute::Never, "%s:  Failed, cannot resolve type %s\n", function, type);
    return false;
}

// The name argument of a (name, type[, value]) call with `count` arguments.
const char* NameArgument(const ScriptArgs& args, const char* function, int count) {
    const char* name = args.Count() == count && args.Readable() ? args.TextOrNull(1) : nullptr;
    if (!name) Report(kFamilyBadArgs, function);
    return name;
}

// Shared by Define and SetData, which differ only in whether strict mode
// applies.
int StoreData(const ScriptArgs& args, const char* function, bool define, DataList& list) {
    const char* name = NameArgument(args, function, 3);
    if (!name) return 0;
    DataValue value = DataValue::Number(0.0f);
    if (!ReadValue(args, function, &value)) return 0;
    if (define) list.DefineDataEntry(name, std::move(value));
    else list.AddDataEntry(name, std::move(value));
    return 0;
}

int GetData(lua_State* L, const ScriptArgs& args, DataList& list) {
    const char* name = NameArgument(args, "DataList_GetData", 2);
    if (!name) return ReturnNumber(L, 0);
    const DataValue* value = list.GetDataEntry(name);
    if (!value) return ReturnNumber(L, 0);
    const char* type = args.Text(2);
    if (std::strcmp(type, "N") == 0) return ReturnNumber(L, value->AsFloat());
    if (std::strcmp(type, "S") == 0) return ReturnString(L, value->AsString().c_str());
    Report(Mute::Never, "DataList_GetData:  Failed, cannot resolve type %s\n", type);
    return ReturnNumber(L, 0);
}

// The argument list is checked before the active object, as it always was.
int DataList_Define(lua_State* L) {
    ScriptArgs args(L);
    if (!NameArgument(args, "DataList_Define", 3)) return 0;
    DataList* list = ActiveAs<DataList>("DataList_Define", AnyType, kNoActiveList);
    return list ? DataListDefine(L, args, *list) : 0;
}

int DataList_SetData(lua_State* L) {
    ScriptArgs args(L);
    if (!NameArgument(args, "DataList_SetData", 3)) return 0;
    DataList* list = ActiveAs<DataList>("DataList_SetData", AnyType, kNoActiveList);
    return list ? DataListSetData(L, args, *list) : 0;
}

int DataList_GetData(lua_State* L) {
    ScriptArgs args(L);
    if (!NameArgument(args, "DataList_GetData", 2)) return ReturnNumber(L, 0);
    DataList* list = ActiveAs<DataList>("DataList_GetData", AnyType, kNoActiveList);
    return list ? GetData(L, args, *list) : ReturnNumber(L, 0);
}

const LuaFunctionRow kRows[] = {
    {"DataList_Define", DataList_Define},
    {"DataList_SetData", DataList_SetData},
    {"DataList_GetData", DataList_GetData},
};

}  // namespace

int DataListDefine(lua_State*, const ScriptArgs& args, DataList& list) {
    return StoreData(args, "DataList_Define", true, list);
}

int DataListSetData(lua_State*, const ScriptArgs& args, DataList& list) {
    return StoreData(args, "DataList_SetData", false, list);
}

int DataListGetData(lua_State* L, const ScriptArgs& args, DataList& list) { return GetData(L, args, list); }

void RegisterDataListFunctions(lua_State* L) { RegisterFunctions(L, kRows); }
