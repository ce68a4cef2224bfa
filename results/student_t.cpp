#include "student_t.h"

#include <cmath>

#include <boost/math/distributions/students_t.hpp>

namespace {

// In double throughout: Boost's default works in long double, at six times
// the cost of a quantile, for digits that no interval printed shows. A level
// or degrees of freedom out of range gives NaN (or infinity at the ends)
// rather than an exception: the caller's figure is then "-", never a crash.
using namespace boost::math::policies;
using Quiet = policy<promote_double<false>, domain_error<ignore_error>,
                     overflow_error<ignore_error>, evaluation_error<ignore_error>>;
using Student = boost::math::students_t_distribution<double, Quiet>;

}  // namespace

double StudentTwoSidedP(double t, double df) {
  if (!std::isfinite(t)) return 0;
  return 2 * boost::math::cdf(boost::math::complement(Student(df), std::fabs(t)));
}

double StudentQuantile(double p, double df) { return boost::math::quantile(Student(df), p); }
