// Pointers, references and iterators into a Variant, Dictionary, Array or constants file are
// refused on a temporary, which dies at the end of the statement; by-value readers stay usable.
// Each pair below checks both sides, so a check cannot pass because the expression is broken.
#include <utility>

#include "engine/core/ConstantsFile.hpp"
#include "engine/core/Variant.hpp"

namespace {

using eng::Array;
using eng::ConstantsFile;
using eng::Dictionary;
using eng::Variant;

// T is the object's type as declval gives it: `X&` an lvalue, `X` or `const X` a temporary.
#define LOOKUP(name, expr) \
    template <class T>     \
    concept name = requires { std::declval<T>() expr; };

LOOKUP(DictFind, .find(Variant("k")))
LOOKUP(DictIndex, [Variant("k")])
LOOKUP(DictGetArray, .get_array(Variant("k")))
LOOKUP(DictGetDict, .get_dict(Variant("k")))
LOOKUP(DictBegin, .begin())
LOOKUP(DictEnd, .end())
LOOKUP(DictGet, .get(Variant("k")))
LOOKUP(DictGetInt, .get_int(Variant("k")))
LOOKUP(DictKeys, .keys())

LOOKUP(VarAsArray, .as_array())
LOOKUP(VarAsDict, .as_dict())
LOOKUP(VarArrayMut, .array_mut())
LOOKUP(VarDictMut, .dict_mut())
LOOKUP(VarGetArray, .get_array(Variant("k")))
LOOKUP(VarGetDict, .get_dict(Variant("k")))
LOOKUP(VarIndex, [Variant("k")])
LOOKUP(VarGet, .get(Variant("k")))
LOOKUP(VarAsInt, .as_int())

LOOKUP(ArrIndex, [0])
LOOKUP(ArrAt, .at(0))
LOOKUP(ArrFront, .front())
LOOKUP(ArrBack, .back())
LOOKUP(ArrData, .data())
LOOKUP(ArrBegin, .begin())
LOOKUP(ArrEnd, .end())
LOOKUP(ArrCBegin, .cbegin())
LOOKUP(ArrRBegin, .rbegin())
LOOKUP(ArrSize, .size())

LOOKUP(ConstFind, .find("K"))
LOOKUP(ConstFindEntry, .find_entry("K"))
LOOKUP(ConstGetValue, .get_value("K"))

#undef LOOKUP

// Read access: fine on a named value, const or not; refused on a temporary, const or not.
#define REFUSED_ON_TEMPORARY(C, X) static_assert(C<X&> && C<const X&> && !C<X> && !C<const X>, #C)
// Write access: fine on a named value, refused on a temporary.
#define MUTABLE_ONLY_NAMED(C, X) static_assert(C<X&> && !C<X>, #C)
// By-value readers: fine on anything.
#define ALLOWED_ON_TEMPORARY(C, X) static_assert(C<X&> && C<X> && C<const X>, #C)

REFUSED_ON_TEMPORARY(DictFind, Dictionary);
REFUSED_ON_TEMPORARY(DictGetArray, Dictionary);
REFUSED_ON_TEMPORARY(DictGetDict, Dictionary);
REFUSED_ON_TEMPORARY(DictBegin, Dictionary);
REFUSED_ON_TEMPORARY(DictEnd, Dictionary);
MUTABLE_ONLY_NAMED(DictIndex, Dictionary);
ALLOWED_ON_TEMPORARY(DictGet, Dictionary);
ALLOWED_ON_TEMPORARY(DictGetInt, Dictionary);
ALLOWED_ON_TEMPORARY(DictKeys, Dictionary);

REFUSED_ON_TEMPORARY(VarAsArray, Variant);
REFUSED_ON_TEMPORARY(VarAsDict, Variant);
REFUSED_ON_TEMPORARY(VarGetArray, Variant);
REFUSED_ON_TEMPORARY(VarGetDict, Variant);
MUTABLE_ONLY_NAMED(VarArrayMut, Variant);
MUTABLE_ONLY_NAMED(VarDictMut, Variant);
MUTABLE_ONLY_NAMED(VarIndex, Variant);
ALLOWED_ON_TEMPORARY(VarGet, Variant);
ALLOWED_ON_TEMPORARY(VarAsInt, Variant);

REFUSED_ON_TEMPORARY(ArrIndex, Array);
REFUSED_ON_TEMPORARY(ArrAt, Array);
REFUSED_ON_TEMPORARY(ArrFront, Array);
REFUSED_ON_TEMPORARY(ArrBack, Array);
REFUSED_ON_TEMPORARY(ArrData, Array);
REFUSED_ON_TEMPORARY(ArrBegin, Array);
REFUSED_ON_TEMPORARY(ArrEnd, Array);
REFUSED_ON_TEMPORARY(ArrCBegin, Array);
REFUSED_ON_TEMPORARY(ArrRBegin, Array);
ALLOWED_ON_TEMPORARY(ArrSize, Array);

REFUSED_ON_TEMPORARY(ConstFind, ConstantsFile);
REFUSED_ON_TEMPORARY(ConstFindEntry, ConstantsFile);
ALLOWED_ON_TEMPORARY(ConstGetValue, ConstantsFile);

}  // namespace
