// Spectral CGATS tables (CCSS display samples, .sp spectra): SPECTRAL_BANDS values per set, from
// SPECTRAL_START_NM to SPECTRAL_END_NM evenly spaced, in the SPEC_ fields in their order.
#pragma once

#include <string>
#include <vector>

#include "colourlib/cgats_table.h"

namespace orvi::colourlib {

// The grid of every spectrum handed to liborvi: 380 to 730 nm at 1 nm.
inline constexpr int kGridFirstNm = 380;
inline constexpr int kGridSamples = 351;

// Every set's spectrum on the grid: linear interpolation between the two nearest bands (a band
// on a grid wavelength gives its own value). The wavelength a field's name gives (SPEC_380 for
// 380 nm, or SPEC_380000 in thousandths of a nanometre) must be the one the keywords give its
// band. Throws FileError (OrvcErrFileContent) naming source and the keyword, set or field when
// the table holds no spectra, the names and keywords disagree, a value is not a finite number or
// is negative, or the bands do not cover the grid.
std::vector<std::vector<double>> ReadSpectralSets(const CgatsTable &table,
                                                  const std::string &source);
// The spectrum of one set (row, from 0) by the same rules.
std::vector<double> ReadSpectralSet(const CgatsTable &table, size_t row, const std::string &source);

// One spectrum of evenly spaced bands from startNm to endNm on the grid by the same rule; empty
// when the bands do not cover it.
std::vector<double> ResampleBands(const std::vector<double> &bands, double startNm, double endNm);

} // namespace orvi::colourlib
