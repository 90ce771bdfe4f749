/*
 * Builds the vector (3, 4), prints its length and exits 0 only when that length is 5.
 */
#include <cstdio>

#include "zelnumkit/zelnumkit.h"

int main() {
  zel::TVector v;
  v.Resize(2);
  v.SetVal(1, 3);
  v.SetVal(2, 4);
  std::printf("zelnumkit %s: length %s\n", ZEL_VERSION_STRING, zel::strff(v.Leng(), 0, 1).c_str());
  return v.Leng() == 5 ? 0 : 1;
}
