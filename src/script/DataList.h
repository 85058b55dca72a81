#pragma once
// A small named property bag that scripts fill on an object (GUI objects
// derive from it) and engine code reads back. A strict list only accepts
// writes to names that exist already, so a definition step can fix the set
// of names. The names "X" and "X|..." are anonymous: they accumulate instead
// of replacing (and a strict list refuses them).
//
// Values carry their type. Reading a value as another kind converts it
// (numbers to "%f" text, text to its leading number) and an object reads as
// 0 or "", so a reader's guess of the type never reinterprets memory.

#include <cstdint>
#include <string>

#include "core/RootObject.h"
#include "util/LinkedList.h"

class DataValue {
public:
    enum class Kind {
        Number,  // 32-bit float (scripts' "N")
        Int,     // 32-bit int
        String,  // owned text (scripts' "S")
        Object,  // an object, owned (destroyed with the value) or not
    };
    using Deleter = void (*)(RootObject*);

    static DataValue Number(float value);
    static DataValue Int(int32_t value);
    static DataValue String(std::string text);
    // `deleter` null: the value never destroys the object.
    static DataValue Object(RootObject* object, Deleter deleter);

    DataValue(DataValue&& other) noexcept;
    DataValue& operator=(DataValue&& other) noexcept;
    DataValue(const DataValue&) = delete;
    DataValue& operator=(const DataValue&) = delete;
    ~DataValue();

    Kind GetKind() const { return kind_; }
    // An object value with no object holds nothing and is never stored.
    bool IsEmpty() const { return kind_ == Kind::Object && !object_; }

    float AsFloat() const;
    int32_t AsInt() const;
    std::string AsString() const;
    // The object of an object value, else null.
    RootObject* AsObject() const { return kind_ == Kind::Object ? object_ : nullptr; }
    // Gives up ownership of the object: it is no longer destroyed with the
    // value.
    void Disown() { deleter_ = nullptr; }

private:
    DataValue() = default;
    void Release();

    Kind kind_ = Kind::Number;
    float number_ = 0.0f;
    int32_t int_ = 0;
    std::string text_;
    RootObject* object_ = nullptr;
    Deleter deleter_ = nullptr;
};

class DataList {
public:
    DataList();
    // Destroys the entries (owned objects with them).
    virtual ~DataList();
    DataList(const DataList&) = delete;
    DataList& operator=(const DataList&) = delete;

    virtual bool GetNotifyFlag() const { return notify_; }
    virtual int GetEntryCount() const { return entries_.Count(); }
    // The first entry of that name (case-sensitive), or null.
    virtual const DataValue* GetDataEntry(const char* name) const;
    virtual void ClearNotifyFlag() { notify_ = false; }
    // Stores whatever the strict flag says.
    virtual bool DefineDataEntry(const char* name, DataValue value);
    // Every store goes through here, so a subclass that overrides it sees
    // every write. Returns whether the value was stored; a refused value is
    // destroyed with its owned object, since ownership was handed over.
    virtual bool AddDataEntry(const char* name, DataValue value);
    // An object destroyed with its entry (DeleteObject when no deleter).
    virtual bool SetDataPointer(const char* name, RootObject* object, DataValue::Deleter deleter = nullptr);
    // An object the list never destroys.
    virtual bool SetDataPointerUnowned(const char* name, RootObject* object);
    virtual bool SetDataInt(const char* name, int32_t value);
    virtual bool SetDataString(const char* name, const char* text);
    virtual void ClearData() { entries_.Clear(); }

    bool SetDataFloat(const char* name, float value) { return AddDataEntry(name, DataValue::Number(value)); }

    // Typed reads; a missing name gives 0, "" or null.
    float GetDataFloat(const char* name) const;
    int32_t GetDataInt(const char* name) const;
    std::string GetDataString(const char* name) const;
    RootObject* GetDataObject(const char* name) const;

    bool IsStrict() const { return strict_; }
    void SetStrict(bool strict) { strict_ = strict; }

protected:
    void SetNotifyFlag(bool notify) { notify_ = notify; }

private:
    bool strict_ = false;
    bool notify_ = false;
    LinkedList<DataValue> entries_{true};
};

// Lua family DataList_ (acts on the data library's active object).
struct lua_State;
class ScriptArgs;
void RegisterDataListFunctions(lua_State* L);

// The work of DataList_Define, DataList_SetData and DataList_GetData on a
// given list, with their arguments and messages, for families that hand
// scripts the list of an object of theirs (the RE_ data functions).
int DataListDefine(lua_State* L, const ScriptArgs& args, DataList& list);
int DataListSetData(lua_State* L, const ScriptArgs& args, DataList& list);
int DataListGetData(lua_State* L, const ScriptArgs& args, DataList& list);
