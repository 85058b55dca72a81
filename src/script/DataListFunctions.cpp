// Lua family DataList_: named numbers and strings on the active object,
// which must carry a data list (GUI objects and other DataList classes).
// Every message prints even when the silence flag is set.

#include <cstdio>
#include <string>

#include "script/DataList.h"
#include "script/LuaBinding.h"

namespace {

// The active object's data list, or null with the family's message.
DataList* ActiveDataList(const char* function) {
    DataList* list = dynamic_cast<DataList*>(ActiveObject());
    if (!list) std::fprintf(stderr, "%s:  Failed, no active object\n", function);
    return list;
}

// Reads (name, type, value) into a typed value; false with the family's
// message when the type letter is unknown.
bool ReadValue(lua_State* L, const char* function, DataValue* out) {
    std::string type = ArgString(L, 2);
    if (type == "N") {
        *out = DataValue::Number(ArgFloat(L, 3));
        return true;
    }
    if (type == "S") {
        *out = DataValue::String(ArgString(L, 3));
        return true;
    }
    std::fprintf(stderr, "%s:  Failed, cannot resolve type %s\n", function, type.c_str());
    return false;
}

// Shared by Define and SetData, which differ only in whether strict mode
// applies.
int StoreData(lua_State* L, const char* function, bool define) {
    const char* name = ArgCount(L) == 3 ? ArgCString(L, 1) : nullptr;
    if (!name) {
        ReportBadArgsLoud(function);
        return 0;
    }
    DataList* list = ActiveDataList(function);
    if (!list) return 0;
    DataValue value = DataValue::Number(0.0f);
    if (!ReadValue(L, function, &value)) return 0;
    if (define) list->DefineDataEntry(name, std::move(value));
    else list->AddDataEntry(name, std::move(value));
    return 0;
}

int DataList_Define(lua_State* L) { return StoreData(L, "DataList_Define", true); }

int DataList_SetData(lua_State* L) { return StoreData(L, "DataList_SetData", false); }

int DataList_GetData(lua_State* L) {
    const char* name = ArgCount(L) == 2 ? ArgCString(L, 1) : nullptr;
    if (!name) {
        ReportBadArgsLoud("DataList_GetData");
        return ReturnNumber(L, 0);
    }
    DataList* list = ActiveDataList("DataList_GetData");
    if (!list) return ReturnNumber(L, 0);
    const DataValue* value = list->GetDataEntry(name);
    if (!value) return ReturnNumber(L, 0);
    std::string type = ArgString(L, 2);
    if (type == "N") return ReturnNumber(L, value->AsFloat());
    if (type == "S") return ReturnString(L, value->AsString().c_str());
    std::fprintf(stderr, "DataList_GetData:  Failed, cannot resolve type %s\n", type.c_str());
    return ReturnNumber(L, 0);
}

const LuaFunctionRow kRows[] = {
    {"DataList_Define", DataList_Define},
    {"DataList_SetData", DataList_SetData},
    {"DataList_GetData", DataList_GetData},
};

}  // namespace

void RegisterDataListFunctions(lua_State* L) { RegisterFunctions(L, kRows); }
