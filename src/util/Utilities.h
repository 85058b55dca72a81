#pragma once
// Small helpers shared by every subsystem: owned-string assignment, the
// standard deletion callbacks for LinkedList entries, a random fraction and
// the distance between rectangle centres.

// Set by every tokenizer failure; the console reports a command whose
// handler left it set as erroneous, then clears it.
extern bool g_parseErrorFlag;

// Replaces the owned C string in `slot` with a copy of `text` (null for a
// null text). Assigning a slot its own current pointer changes nothing.
void AssignString(char*& slot, const char* text);

// Deletion callbacks for LinkedList entries.
template <class T>
void DeleteValue(T* value) { delete value; }
// The value is owned elsewhere (the player in the entity list, for example).
template <class T>
void DontDelete(T*) {}

// A holder is a heap record whose first field is an owned C string.
struct StringHolder {
    char* text = nullptr;
};
// Releases the string a holder points to but keeps the holder.
void DeleteHeldString(StringHolder* holder);
// Releases both the pointed string and its holder.
void DeleteStringAndHolder(StringHolder* holder);

// 0.000 to 1.000 in steps of 0.001, from the program's generator.
float RandomFraction();

struct RectF {
    float x1, y1, x2, y2;
};
// Euclidean distance between the centres of two rectangles.
float RectCentreDistance(const RectF& a, const RectF& b);
