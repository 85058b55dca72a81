/*
 * Implements typed, move-only values and a named list of them. A DataValue holds one kind of
 * payload; an object value owns its object only when it has a deleter, and moves pass that
 * ownership so one value at most runs it. Every DataList setter builds a value and passes it to
 * AddDataEntry, which drops earlier entries of the same non-anonymous name, applies the strict
 * rule and appends a heap copy. Getters take the first entry of the name and convert it, giving 0,
 * "" or null when it is missing.
 */
#include "script/DataList.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "script/DataLibrary.h"

namespace {

// Float to int32 without overflow: truncated toward zero, clamped, NaN 0.
int32_t ToInt32(float value) {
    // NaN fails every comparison, so without this check it would reach the cast, which is
    // undefined for NaN.
    if (std::isnan(value)) return 0;
    // 2147483647.0f rounds up to 2^31, so ">=" catches every float past INT32_MAX; for example
    // 3e9f gives INT32_MAX.
    if (value >= 2147483647.0f) return INT32_MAX;
    if (value <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// Anonymous names accumulate instead of replacing.
bool IsAnonymous(const char* name) { return std::strcmp(name, "X") == 0 || std::strncmp(name, "X|", 2) == 0; }

}  // namespace

// --- DataValue ---------------------------------------------------------------

DataValue DataValue::Number(float value) {
    DataValue v;
    v.kind_ = Kind::Number;
    v.number_ = value;
    return v;
}

DataValue DataValue::Int(int32_t value) {
    DataValue v;
    v.kind_ = Kind::Int;
    v.int_ = value;
    return v;
}

DataValue DataValue::String(std::string text) {
    DataValue v;
    v.kind_ = Kind::String;
    v.text_ = std::move(text);
    return v;
}

DataValue DataValue::Object(RootObject* object, Deleter deleter) {
    DataValue v;
    v.kind_ = Kind::Object;
    v.object_ = object;
    // A null object keeps no deleter, so an empty value never calls one.
    v.deleter_ = object ? deleter : nullptr;
    return v;
}

// Nulling the source's object and deleter leaves its destructor nothing to release.
DataValue::DataValue(DataValue&& other) noexcept
    : kind_(other.kind_),
      number_(other.number_),
      int_(other.int_),
      text_(std::move(other.text_)),
      object_(std::exchange(other.object_, nullptr)),
      deleter_(std::exchange(other.deleter_, nullptr)) {}

DataValue& DataValue::operator=(DataValue&& other) noexcept {
    if (this != &other) {
        // Drops what this value owned before taking over; the self-check keeps the incoming object
        // from being destroyed.
        Release();
        kind_ = other.kind_;
        number_ = other.number_;
        int_ = other.int_;
        text_ = std::move(other.text_);
        object_ = std::exchange(other.object_, nullptr);
        deleter_ = std::exchange(other.deleter_, nullptr);
    }
    return *this;
}

DataValue::~DataValue() { Release(); }

void DataValue::Release() {
    // Fields are cleared before the deleter runs, so a later Release finds nothing to destroy.
    RootObject* object = std::exchange(object_, nullptr);
    Deleter deleter = std::exchange(deleter_, nullptr);
    if (object && deleter) deleter(object);
}

float DataValue::AsFloat() const {
    switch (kind_) {
        case Kind::Number: return number_;
        case Kind::Int: return static_cast<float>(int_);
        // strtof reads the leading number: "12abc" gives 12, "abc" gives 0.
        case Kind::String: return std::strtof(text_.c_str(), nullptr);
        case Kind::Object: break;
    }
    return 0.0f;
}

int32_t DataValue::AsInt() const {
    switch (kind_) {
        case Kind::Number: return ToInt32(number_);
        case Kind::Int: return int_;
        // Goes through float, so "3.9" gives 3 and "1e10" clamps to INT32_MAX.
        case Kind::String: return ToInt32(std::strtof(text_.c_str(), nullptr));
        case Kind::Object: break;
    }
    return 0;
}

std::string DataValue::AsString() const {
    char buffer[64];
    switch (kind_) {
        case Kind::Number:
            // Wide enough for any float in "%f" form (FLT_MAX has 39 digits).
            std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(number_));
            // "%f" prints six decimals: 1.5f reads as "1.500000".
            return buffer;
        case Kind::Int:
            std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(int_));
            return buffer;
        case Kind::String: return text_;
        case Kind::Object: break;
    }
    return std::string();
}

// --- DataList ----------------------------------------------------------------

DataList::DataList() = default;

DataList::~DataList() = default;

const DataValue* DataList::GetDataEntry(const char* name) const { return entries_.Find(name); }

bool DataList::DefineDataEntry(const char* name, DataValue value) {
    bool wasStrict = strict_;
    // Lowered only for this call and restored afterwards, so Define can add new names to a strict
    // list.
    strict_ = false;
    bool stored = AddDataEntry(name, std::move(value));
    strict_ = wasStrict;
    return stored;
}

bool DataList::AddDataEntry(const char* name, DataValue value) {
    if (!name || value.IsEmpty()) return false;
    bool existed = false;
    if (!IsAnonymous(name)) {
        // Searches again after each removal, so every entry of the name goes, not just the first.
        for (int i = entries_.IndexOfName(name); i >= 0; i = entries_.IndexOfName(name)) {
            // Storing the same object again must not destroy it on the way.
            DataValue* old = entries_.ValueAt(i);
            // The old entry gives up the object first, so storing the same object again does not
            // destroy it.
            if (old->AsObject() && old->AsObject() == value.AsObject()) old->Disown();
            entries_.RemoveAt(i);
            existed = true;
        }
    }
    // Anonymous names never set existed, so a strict list refuses them.
    if (strict_ && !existed) {
        std::fprintf(stderr, "DataList::AddDataEntry:  Failed, strict flag is on and entry %s does not exist\n", name);
        return false;
    }
    // Appended at the end; GetDataEntry returns the first match, so for anonymous names that is
    // the earliest one stored.
    entries_.Add(name, new DataValue(std::move(value)));
    return true;
}

bool DataList::SetDataPointer(const char* name, RootObject* object, DataValue::Deleter deleter) {
    // A null deleter becomes DeleteObject, so this call always gives the list ownership.
    return AddDataEntry(name, DataValue::Object(object, deleter ? deleter : &DeleteObject));
}

bool DataList::SetDataPointerUnowned(const char* name, RootObject* object) {
    return AddDataEntry(name, DataValue::Object(object, nullptr));
}

bool DataList::SetDataInt(const char* name, int32_t value) { return AddDataEntry(name, DataValue::Int(value)); }

bool DataList::SetDataString(const char* name, const char* text) {
    if (!text) return false;
    return AddDataEntry(name, DataValue::String(text));
}

float DataList::GetDataFloat(const char* name) const {
    const DataValue* value = GetDataEntry(name);
    return value ? value->AsFloat() : 0.0f;
}

int32_t DataList::GetDataInt(const char* name) const {
    const DataValue* value = GetDataEntry(name);
    return value ? value->AsInt() : 0;
}

std::string DataList::GetDataString(const char* name) const {
    const DataValue* value = GetDataEntry(name);
    // An object value also reads as an empty string here.
    return value ? value->AsString() : std::string();
}

RootObject* DataList::GetDataObject(const char* name) const {
    const DataValue* value = GetDataEntry(name);
    return value ? value->AsObject() : nullptr;
}
