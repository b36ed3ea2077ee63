#pragma once
// Text services on ICU: plurals, dates, ISO-8601 date-times, UTF-16 offsets, case mapping with an
// offset map, regular expressions and locale-independent numbers. All texts are UTF-8.
//
//   using namespace ov::text;
//   pluralCategory("ru", 21);                                   // PluralCategory::one
//   auto when = parseIsoDateTime("2024-03-05T14:07:09.120Z");   // nullopt when unreadable
//   formatDateSkeleton(when->instant, "yMMMd", "de");           // "5. März 2024", local time
//   formatIsoDateTime(*when);                                   // "2024-03-05T14:07:09.120Z"
//   utf16Offset("😀 Zinc", 5);                                  // 3: where "Zinc" starts
//   LowerCaseMap lower("İstanbul");  lower.originalRange(0, 1); // whole "İ", never half of it
//   Regex("(?<=rs)\\d+").find("rs123");                         // look-behind works
//   formatFixed(2.345, 2);  formatGrouped(1234);                // "2.35", "1,234"
//   parseDouble("0.5");                                         // 0.5 under any LC_NUMERIC

#include "platform/text/date_format.h"
#include "platform/text/iso_date_time.h"
#include "platform/text/lower_case_map.h"
#include "platform/text/number_format.h"
#include "platform/text/number_parse.h"
#include "platform/text/plural.h"
#include "platform/text/regex.h"
#include "platform/text/trim.h"
#include "platform/text/utf16.h"
