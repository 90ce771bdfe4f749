#!/usr/bin/Rscript
# Writes tests/data/hyptest_reference.txt, the reference values of the
# hypothesis-test tests (tests/statis/hyptest_reference_test.cpp).
#
#   /usr/bin/Rscript tests/data/hyptest_reference.R > tests/data/hyptest_reference.txt
#
# Where the values come from (R 4.2 stats and nortest):
#
# * data NAME n x1..xn: the samples (typed in, or normal and exponential
#   deviates from set.seed(20261212) rounded to 4 decimals).
# * tt A B version twosided t df p: t.test(A, B) with paired = TRUE
#   (version 0), var.equal = TRUE (1), Welch (2); alternative two.sided (1)
#   or greater (0).
# * mw A B twosided W p: wilcox.test(A, B) with its defaults (exact without
#   ties for samples below 50, else normal with tie and continuity
#   corrections).
# * sw NAME W p: shapiro.test(NAME). swformula n W p: shapiro.test of the
#   sample x_i = ((7919 i) mod 10007)/10007 + ((31 i) mod 17), i = 1..n.
# * ks n D p: 1 - the exact Kolmogorov distribution of R's
#   ks.test(exact = TRUE) (C_pKolmogorov2x) at D.
# * lillie NAME n D p: nortest::lillie.test(NAME) where its p <= 0.1.
# * anova NAME GROUPS F dfb dfw p SSb SSw SSt: oneway.test(NAME ~ GROUPS,
#   var.equal = TRUE); the sums of squares about the group means
#   (sum n_i (m_i - m)^2, sum (n_i - 1) v_i, sum (x - mean)^2). A2 is A1 +
#   1e9 (rounded to doubles); its values are computed from A2 - 1e9, which
#   is exact, since the analysis does not depend on a common shift.
# * wsr n c1..c5: the largest T with psignrank(T, n) <= alpha/2 for alpha
#   = 0.10, 0.05, 0.02, 0.01, 0.001 (0 when there is none).
suppressPackageStartupMessages(library(nortest))
options(digits = 17)
f <- function(x) formatC(x, digits = 17, format = "g")
out <- function(...) cat(paste(c(...), collapse = " "), "\n", sep = "")
data <- function(name, x) out("data", name, length(x), f(x))

set.seed(20261212)
P1 <- c(5.1, 4.9, 6.2, 5.8, 6.0, 5.5, 5.3, 6.1, 5.7, 4.4)
P2 <- c(4.2, 5.0, 5.1, 4.8, 5.6, 4.7, 4.9, 5.2, 5.9, 4.1)
N13 <- round(rnorm(13, 10, 2), 4)
N21 <- round(rnorm(21, 11.5, 4), 4)
T1 <- c(1, 2, 2, 3, 3, 3, 4, 5, 5, 6)
T2 <- c(2, 3, 4, 4, 5, 6, 6, 7, 8, 8, 9)
N60 <- round(rnorm(60), 4)
N55 <- round(rnorm(55, 0.5), 4)
F30 <- 1:30 + round(rnorm(30, 0, 0.1), 4)
F30b <- F30 + 40 + round(rnorm(30, 0, 0.5), 4)
E3 <- c(1.5, 2.25, 7)
E4 <- c(0.2, 0.9, 1.1, 3.4)
E5 <- round(rexp(5), 4)
E6 <- round(rexp(6), 4)
E7 <- round(rexp(7), 4)
E11 <- round(rexp(11), 4)
N12 <- round(rnorm(12), 4)
E25 <- round(rexp(25), 4)
N100 <- round(rnorm(100), 4)
E40 <- round(rexp(40), 4)
U150 <- round(runif(150), 4)
for (nm in c("P1", "P2", "N13", "N21", "T1", "T2", "N60", "N55", "F30", "F30b", "E3", "E4", "E5", "E6",
             "E7", "E11", "N12", "E25", "N100", "E40", "U150"))
  data(nm, get(nm))

tt <- function(a, b, version, twosided) {
  r <- t.test(get(a), get(b), paired = version == 0, var.equal = version == 1,
              alternative = if (twosided) "two.sided" else "greater")
  out("tt", a, b, version, as.integer(twosided), f(unname(r$statistic)), f(unname(r$parameter)), f(r$p.value))
}
for (v in 0:2) for (s in c(TRUE, FALSE)) tt("P1", "P2", v, s)
for (v in 1:2) for (s in c(TRUE, FALSE)) { tt("N13", "N21", v, s); tt("F30b", "F30", v, s) }

mw <- function(a, b, twosided) {
  r <- suppressWarnings(wilcox.test(get(a), get(b), alternative = if (twosided) "two.sided" else "greater"))
  out("mw", a, b, as.integer(twosided), f(unname(r$statistic)), f(r$p.value))
}
for (s in c(TRUE, FALSE)) { mw("N13", "N21", s); mw("N21", "N13", s); mw("T1", "T2", s); mw("T2", "T1", s);
                            mw("N60", "N55", s); mw("N55", "N60", s); mw("P1", "P2", s) }

for (nm in c("E3", "E4", "E5", "E6", "E7", "E11", "N12", "E25", "N100", "E40", "U150", "N60")) {
  r <- shapiro.test(get(nm))
  out("sw", nm, f(unname(r$statistic)), f(r$p.value))
}
for (n in c(20L, 300L, 5000L)) {
  i <- 1:n
  x <- ((7919 * i) %% 10007) / 10007 + ((31 * i) %% 17)
  r <- shapiro.test(x)
  out("swformula", n, f(unname(r$statistic)), f(r$p.value))
}

ks <- function(n, D) out("ks", n, f(D), f(1 - .Call(stats:::C_pKolmogorov2x, D, as.integer(n))))
ks(1, 0.6); ks(3, 0.9); ks(5, 0.3); ks(10, 0.25); ks(20, 0.5); ks(20, 0.05); ks(50, 0.3); ks(99, 0.27)
ks(100, 0.19); ks(100, 0.0123); ks(1000, 0.06); ks(1000, 0.02); ks(10000, 0.019)

for (nm in c("E25", "E40", "U150", "E11")) {
  r <- lillie.test(get(nm))
  if (r$p.value <= 0.1) out("lillie", nm, length(get(nm)), f(unname(r$statistic)), f(r$p.value))
}

anova <- function(nm, x, g, centre = 0) {
  data(nm, x)
  data(paste0(nm, "g"), g)
  x <- x - centre  # exact for A2; R's means of values near 1e9 would carry 1e-7 absolute
  r <- oneway.test(x ~ factor(g), var.equal = TRUE)
  ni <- tapply(x, g, length); mi <- tapply(x, g, mean); vi <- tapply(x, g, var)
  m <- mean(x)
  out("anova", nm, paste0(nm, "g"), f(unname(r$statistic)), r$parameter[1], r$parameter[2], f(r$p.value),
      f(sum(ni * (mi - m)^2)), f(sum((ni - 1) * vi)), f(sum((x - m)^2)))
}
A1 <- round(c(rnorm(7, 10), rnorm(9, 11), rnorm(6, 10.5)), 4)
A1g <- c(rep(3, 7), rep(1, 9), rep(7, 6))
anova("A1", A1, A1g)
anova("A2", A1 + 1e9, A1g, 1e9)
A3 <- round(c(rnorm(12, 0), rnorm(12, 5), rnorm(12, 10), rnorm(12, 2)), 4)
perm <- sample(48)
anova("A3", A3[perm], rep(c(2, 4, 6, 8), each = 12)[perm])

alphas <- c(0.10, 0.05, 0.02, 0.01, 0.001)
for (n in 8:100) {
  crit <- sapply(alphas, function(a) { T <- 0:(n * (n + 1) / 2); ok <- T[psignrank(T, n) <= a / 2]
                                        if (length(ok)) max(ok) else 0 })
  out("wsr", n, crit)
}
