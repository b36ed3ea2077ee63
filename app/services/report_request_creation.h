#pragma once

namespace ov {

// The GraphQL creation of a report request, answered with the whole request: trait reports and
// data downloads both send it.
extern const char* const kCreateReportRequestDocument;

}  // namespace ov
