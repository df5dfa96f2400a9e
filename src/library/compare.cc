// The comparison of two parameter files as a driver reads them: the
// values that differ, those whose layout alone differs, and the pool's
// entries that stand in another order.
#include <algorithm>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "library/inspect_fields.h"
#include "model/dot_header.h"
#include "pincomp/codes.h"
#include "pincomp/inspect.h"
#include "pincomp/pincomp.h"

namespace pincomp {

namespace {

// One file as `Compare` sees it: its own inspection, for the offsets, and
// the inspection of its current-layout image, for the values.
struct Side {
  Inspection own;
  Inspection values;
};

Side SideOf(std::string_view bytes, const Names& names) {
  Side side{Inspect(bytes, names), {}};
  if (!side.own.verdict.ok() || side.own.version != OLD_DOT_VERSION) {
    side.values = side.own;
    return side;
  }
  // What command d reads: the old file converted into the current layout.
  ParamFile file;
  std::string converted;
  Diagnostic result = ReadParamFile(bytes, file, names);
  if (result.ok()) result = Convert(file, CURRENT_DOT_VERSION);
  if (result.ok()) result = WriteParamFile(file, &converted);
  side.values = Inspect(converted, names);
  return side;
}

const InspectField* OwnField(const Inspection& own, const std::string& name) {
  for (const InspectField& field : own.fields) {
    if (field.name == name) return &field;
  }
  return nullptr;
}

DiffSide DiffSideOf(const Side& side, const InspectField& field) {
  DiffSide result;
  const InspectField* own = OwnField(side.own, field.name);
  result.offset = own != nullptr ? static_cast<long>(own->offset) : -1;
  result.value = field.value;
  result.present = !field.refers || field.poolLength != 0;
  return result;
}

// True when `field` of one file and `other`, the field of the same name in
// the other file, both refer to an entry, of the same value, and at least
// one of the files reads it. The test is the same from either side, so both
// files' orders hold the same fields.
bool InBothPools(const InspectField& field, const InspectField* other) {
  return other != nullptr && field.refers && other->refers && field.poolLength != 0 &&
         other->poolLength != 0 && field.value == other->value && (field.read || other->read);
}

// The fields of `inspection` that `InBothPools` takes, with `other` the
// other file, in the order of their entries in the pool.
std::vector<const InspectField*> EntryOrder(const Inspection& inspection, const Inspection& other) {
  std::vector<const InspectField*> order;
  for (const InspectField& field : inspection.fields) {
    if (InBothPools(field, OwnField(other, field.name))) order.push_back(&field);
  }
  std::stable_sort(order.begin(), order.end(), [](const InspectField* x, const InspectField* y) {
    return x->poolOffset < y->poolOffset;
  });
  return order;
}

// The fields whose entries are out of the order that both pools share:
// those outside a longest common subsequence of the two orders.
std::vector<Difference> MovedEntries(const Inspection& a, const Inspection& b) {
  const std::vector<const InspectField*> orderA = EntryOrder(a, b);
  const std::vector<const InspectField*> orderB = EntryOrder(b, a);
  const size_t n = orderA.size();
  const size_t m = orderB.size();
  std::vector<std::vector<size_t>> common(n + 1, std::vector<size_t>(m + 1, 0));
  for (size_t i = n; i-- > 0;) {
    for (size_t j = m; j-- > 0;) {
      common[i][j] = orderA[i]->name == orderB[j]->name
                         ? common[i + 1][j + 1] + 1
                         : std::max(common[i + 1][j], common[i][j + 1]);
    }
  }
  std::vector<std::string> kept;
  for (size_t i = 0, j = 0; i < n && j < m;) {
    if (orderA[i]->name == orderB[j]->name) {
      kept.push_back(orderA[i]->name);
      ++i;
      ++j;
    } else if (common[i + 1][j] >= common[i][j + 1]) {
      ++i;
    } else {
      ++j;
    }
  }
  std::vector<Difference> moved;
  for (const InspectField& field : a.fields) {
    if (std::find_if(orderA.begin(), orderA.end(),
                     [&](const InspectField* x) { return x == &field; }) == orderA.end()) {
      continue;
    }
    if (std::find(kept.begin(), kept.end(), field.name) != kept.end()) continue;
    const InspectField& other = *OwnField(b, field.name);
    moved.push_back({field.name,
                     {static_cast<long>(DOT_HEADER_BYTES + field.poolOffset), field.value, true},
                     {static_cast<long>(DOT_HEADER_BYTES + other.poolOffset), other.value, true}});
  }
  return moved;
}

}  // namespace

Comparison Compare(std::string_view a, std::string_view b, const Names& namesA,
                   const Names& namesB) {
  Comparison comparison;
  try {
    const Side sideA = SideOf(a, namesA);
    const Side sideB = SideOf(b, namesB);
    comparison.versionA = sideA.own.version;
    comparison.versionB = sideB.own.version;
    if (!sideA.own.verdict.ok() || !sideB.own.verdict.ok()) {
      comparison.trouble = !sideA.own.verdict.ok() ? sideA.own.verdict : sideB.own.verdict;
      return comparison;
    }
    const bool acrossVersions = sideA.own.version != sideB.own.version;
    for (const InspectField& fieldA : sideA.values.fields) {
      if (IsLayoutFieldName(fieldA.name)) continue;
      const InspectField* fieldB = OwnField(sideB.values, fieldA.name);
      if (fieldB == nullptr) continue;
      // Only what command d writes: a field that the TYPE of both forbids
      // is in no description.
      if (!fieldA.read && !fieldB->read) continue;
      Difference difference{fieldA.name, DiffSideOf(sideA, fieldA), DiffSideOf(sideB, *fieldB)};
      const bool sameValue = difference.a.value == difference.b.value;
      if (sameValue && difference.a.present == difference.b.present) continue;
      // A field without an entry is read as an empty value, as command d
      // writes it: only its form differs. Any other difference, whichever
      // layout made it (a TYPE or VMU that a conversion sets), is one that
      // the driver reads.
      (sameValue ? comparison.layoutOnly : comparison.differences).push_back(std::move(difference));
    }
    if (!acrossVersions) comparison.moved = MovedEntries(sideA.own, sideB.own);
  } catch (const std::bad_alloc&) {
    comparison.trouble = ErrorDiagnostic(ErrorCode::OUT_OF_MEMORY);
  }
  return comparison;
}

}  // namespace pincomp
