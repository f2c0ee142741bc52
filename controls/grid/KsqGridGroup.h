// The look of grouping (KsqGridGroup.cpp).
#pragma once

#include <string>

#include "Classes.h"
#include "Graphics.h"

// The look of group header and summary rows.
class TGrouping : public TPersistent {
  CLASSLIB_CLASS(TGrouping, TPersistent)
  static void Publish(TPublisher<TGrouping>& p);
  // All but the line colours and widths, Summary and AutoSelectGroup.
  void Assign(TPersistent* source) override;
  bool AutoSelectGroup = false;
  // One integer argument; empty: " (n)".
  std::string GroupCountFormat;
  TColor HeaderColor = clNone, HeaderColorTo = clNone, HeaderTextColor = clNone;
  bool HeaderUnderline = false;
  TColor HeaderLineColor = clBlue;
  int HeaderLineWidth = 2;
  bool MergeHeader = false, MergeSummary = false, ShowGroupCount = false, Summary = false;
  TColor SummaryColor = clNone, SummaryColorTo = clNone, SummaryTextColor = clNone;
  bool SummaryLine = false;
  TColor SummaryLineColor = clBlue;
  int SummaryLineWidth = 2;
};
