#pragma once
// A small reader of rich-text (RTF) files into a QTextDocument: the common subset that
// help topics use. Groups, paragraphs and line breaks, tabs, bold, italic, underline,
// font table and sizes, colour table, paragraph alignment, indents and spacing, \'hh
// escapes in Windows-1252, \u with its fallback, ignorable destinations. Anything else
// is skipped.
//
// Input may be hostile: unbalanced braces, huge numbers, deep nesting and truncated
// escapes end or skip quietly; the work is linear in the input and no recursion is used.
// Text sizes and paragraph spacing are capped, so that a document is at most about 105
// pixels tall for each byte of input.
#include <QByteArray>

class QTextDocument;

namespace corvalda {

// Replaces the contents of `doc` with the document in `rtf`. Lines wrap at word boundaries,
// or anywhere in a document that has a run of text too long to be a word.
void LeggiRtf(const QByteArray &rtf, QTextDocument &doc);

}  // namespace corvalda
