#pragma once
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {

// A bad path or value given to the registry (a script's `set`/`expect`, a dump).
class FieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace fieldcodec {
using json = nlohmann::json;

// Declared without a body, so registering a field whose type has no specialisation below fails to
// compile.
template <class T>
struct Codec;

template <>
struct Codec<int> {
    static json out(const int& v) { return v; }
    static void in(int& v, const json& j) {
        if (!j.is_number_integer()) throw FieldError("expected an integer, got " + j.dump());
        // Read wide first so the range check sees the real value: 3000000000 is refused here,
        // where a direct read as int would have changed it.
        auto x = j.get<long long>();
        if (x < INT32_MIN || x > INT32_MAX) throw FieldError("integer out of range: " + j.dump());
        v = static_cast<int>(x);
    }
};
template <>
struct Codec<long long> {
    static json out(const long long& v) { return v; }
    static void in(long long& v, const json& j) {
        if (!j.is_number_integer()) throw FieldError("expected an integer, got " + j.dump());
        v = j.get<long long>();
    }
};
template <>
struct Codec<bool> {
    static json out(const bool& v) { return v; }
    static void in(bool& v, const json& j) {
        if (!j.is_boolean()) throw FieldError("expected true or false, got " + j.dump());
        v = j.get<bool>();
    }
};
template <>
struct Codec<float> {
    // Widening to double is exact, so a dumped value reads back as the same float, though 0.1f
    // shows as 0.10000000149011612.
    static json out(const float& v) { return static_cast<double>(v); }
    static void in(float& v, const json& j) {
        // Whole numbers pass too: a script may write 2 for 2.0.
        if (!j.is_number()) throw FieldError("expected a number, got " + j.dump());
        v = j.get<float>();
    }
};
template <>
struct Codec<double> {
    static json out(const double& v) { return v; }
    static void in(double& v, const json& j) {
        if (!j.is_number()) throw FieldError("expected a number, got " + j.dump());
        v = j.get<double>();
    }
};
template <>
struct Codec<std::string> {
    static json out(const std::string& v) { return v; }
    static void in(std::string& v, const json& j) {
        if (!j.is_string()) throw FieldError("expected a string, got " + j.dump());
        v = j.get<std::string>();
    }
};
// A string that can also be no string at all: null in dumps and scripts.
template <>
struct Codec<std::optional<std::string>> {
    // Both branches are spelled as json because the conditional operator needs one common type.
    static json out(const std::optional<std::string>& v) { return v ? json(*v) : json(nullptr); }
    static void in(std::optional<std::string>& v, const json& j) {
        if (j.is_null())
            v.reset();
        else if (j.is_string())
            v = j.get<std::string>();
        else
            throw FieldError("expected a string or null, got " + j.dump());
    }
};

// Shared by C arrays and std::array. Each element goes through its own Codec, so int[2][3] becomes
// an array of two arrays of three numbers.
template <class E, class Seq>
struct SeqCodec {
    static json out(const Seq& s) {
        json a = json::array();
        for (const auto& e : s) a.push_back(Codec<E>::out(e));
        return a;
    }
    static void in(Seq& s, const json& j) {
        // The storage cannot change size, so the JSON array must match its length exactly.
        if (!j.is_array() || j.size() != std::size(s))
            throw FieldError("expected an array of " + std::to_string(std::size(s)) + ", got " + j.dump());
        std::size_t i = 0;
        for (auto& e : s) Codec<E>::in(e, j[i++]);
    }
};
template <class E, std::size_t N>
struct Codec<E[N]> : SeqCodec<E, E[N]> {};
template <class E, std::size_t N>
struct Codec<std::array<E, N>> : SeqCodec<E, std::array<E, N>> {};
template <class E>
struct Codec<std::vector<E>> {
    static json out(const std::vector<E>& s) { return SeqCodec<E, std::vector<E>>::out(s); }
    static void in(std::vector<E>& s, const json& j) {
        if (!j.is_array()) throw FieldError("expected an array, got " + j.dump());
        // Unlike the fixed arrays, a vector takes the length of the input. This also lets a reset
        // bring back the original length after the game has grown or shrunk it.
        s.resize(j.size());
        std::size_t i = 0;
        for (auto& e : s) Codec<E>::in(e, j[i++]);
    }
};

// Walks indexes into nested arrays: element access by path.
template <class T>
struct Index {
    // End of the walk for a type that is not a sequence: an index still left over means the path
    // goes deeper than the data.
    static json get(const T& v, const int*, int n) {
        if (n) throw FieldError("too many indexes");
        return Codec<T>::out(v);
    }
    static void set(T& v, const int*, int n, const json& j) {
        if (n) throw FieldError("too many indexes");
        Codec<T>::in(v, j);
    }
};
// Uses up one index per level and hands the rest to the element type. For "[2][5]" on int[3][8],
// the first call picks row 2 with n = 2, the next picks element 5 with n = 1, and Index<int> ends
// the walk with n = 0.
template <class E, class Seq>
struct SeqIndex {
    static json get(const Seq& s, const int* idx, int n) {
        // With no index left the whole sequence is meant, so "[2]" on a two-dimensional array
        // yields a complete row.
        if (!n) return Codec<Seq>::out(s);
        if (idx[0] < 0 || static_cast<std::size_t>(idx[0]) >= std::size(s))
            throw FieldError("index " + std::to_string(idx[0]) + " out of range 0.." + std::to_string(std::size(s) - 1));
        return Index<E>::get(s[idx[0]], idx + 1, n - 1);
    }
    static void set(Seq& s, const int* idx, int n, const json& j) {
        if (!n) return Codec<Seq>::in(s, j);
        // Checked against the current size, so writing by index never lengthens a vector; only
        // setting the whole field does.
        if (idx[0] < 0 || static_cast<std::size_t>(idx[0]) >= std::size(s))
            throw FieldError("index " + std::to_string(idx[0]) + " out of range 0.." + std::to_string(std::size(s) - 1));
        Index<E>::set(s[idx[0]], idx + 1, n - 1, j);
    }
};
template <class E, std::size_t N>
struct Index<E[N]> : SeqIndex<E, E[N]> {};
template <class E, std::size_t N>
struct Index<std::array<E, N>> : SeqIndex<E, std::array<E, N>> {};
template <class E>
struct Index<std::vector<E>> : SeqIndex<E, std::vector<E>> {};
}  // namespace fieldcodec

// Every class-wide field of the game registers itself here once, from a static initialiser next to
// its definition (the MOFU_FIELD macro), with its process-start value. The driver's dump, `set` and
// `expect` and the simulated restart all work from this one list.
class Fields {
public:
    // The type-erased access to one variable. The int pointer and count are the parsed indexes;
    // nullptr with 0 addresses the whole field, as dump does.
    struct Entry {
        std::function<nlohmann::json(const int*, int)> get;
        std::function<void(const int*, int, const nlohmann::json&)> set;
        std::function<void()> reset;
    };

    template <class T>
    static bool add(const char* cls, const char* name, T& ref) {
        using namespace fieldcodec;
        auto initial = std::make_shared<nlohmann::json>(Codec<T>::out(ref));
        T* p = &ref;
        Entry e{[p](const int* i, int n) { return Index<T>::get(*p, i, n); },
                [p](const int* i, int n, const nlohmann::json& j) { Index<T>::set(*p, i, n, j); },
                [p, initial] { Codec<T>::in(*p, *initial); }};
        table()[cls][name] = std::move(e);
        return true;
    }
    // A class-wide constant: readable by scripts and dumps like any field, but a `set` is refused.
    template <class T>
    static bool add(const char* cls, const char* name, const T& ref) {
        using namespace fieldcodec;
        const T* p = &ref;
        const std::string path = std::string(cls) + "." + name;
        Entry e{[p](const int* i, int n) { return Index<T>::get(*p, i, n); },
                [path](const int*, int, const nlohmann::json&) { throw FieldError(path + " is a constant"); }, [] {}};
        table()[cls][name] = std::move(e);
        return true;
    }
    // Class-wide state that is not a plain field (caches, handles): put back to its start by `fn`.
    static bool onReset(std::function<void()> fn);

    // "Class.field" with optional indexes "[3]" or "[2][5]".
    static nlohmann::json get(const std::string& path);
    // Throws FieldError for a malformed or unknown path, an index out of range, a value of the
    // wrong type, or a constant.
    static void set(const std::string& path, const nlohmann::json& value);
    static bool has(const std::string& path);
    static nlohmann::json dump();  // {"Class": {"field": value, ...}, ...}
    static void resetAll();

private:
    // Clears and fills idx. The reference stays good while other fields are added, since std::map
    // does not move its nodes.
    static Entry& lookup(const std::string& path, std::vector<int>& idx);
    static std::map<std::string, std::map<std::string, Entry>>& table();
    static std::vector<std::function<void()>>& resets();
};

}  // namespace eng

#define MOFU_FIELD_CAT2(a, b) a##b
#define MOFU_FIELD_CAT(a, b) MOFU_FIELD_CAT2(a, b)
// One line per field, after its definition: MOFU_FIELD(Main, neko_have);
#define MOFU_FIELD(Class, field) \
    static const bool MOFU_FIELD_CAT(mofu_field_, __COUNTER__) = ::eng::Fields::add(#Class, #field, Class::field)
// A field declared in a lower layer's state struct but known to scripts and dumps by the name of the
// component that derives from it: MOFU_FIELD_AS(Menu_mgr, MenuState, mode) is the path Menu_mgr.mode.
#define MOFU_FIELD_AS(Name, Class, field) \
    static const bool MOFU_FIELD_CAT(mofu_field_, __COUNTER__) = ::eng::Fields::add(#Name, #field, Class::field)
