# Reference values of the curve-fit tests, computed with R from data sets
# shipped with R (package datasets): lm on raw and transformed data, cor,
# cor.test, quantile (type 6, the (n + 1) p rule), the sample skewness and
# kurtosis by their definition, splinefun (natural) and smooth.spline.
#
#   /usr/bin/Rscript tests/data/curvefit/make_reference.R > tests/data/curvefit/reference.txt
#
# Layout: "data <name> <n>" followed by n lines "x y"; "value <name> <key>
# <number>". Numbers are written with 17 significant digits.

f <- function(v) sprintf("%.17g", v)
out <- function(...) cat(..., "\n", sep = "")
emit_data <- function(name, x, y) {
  out("data ", name, " ", length(x))
  for (i in seq_along(x)) out(f(x[i]), " ", f(y[i]))
}
val <- function(name, key, v) out("value ", name, " ", key, " ", f(v))

# Sample skewness and excess kurtosis (G1, G2 of Joanes and Gill 1998).
skew <- function(x) { n <- length(x); m <- mean(x); s <- sd(x)
  n^2 / ((n - 1) * (n - 2)) * sum((x - m)^3) / n / s^3 }
kurt <- function(x) { n <- length(x); m <- mean(x); s <- sd(x)
  k <- sum((x - m)^4) / n / s^4
  k * n^2 * (n + 1) / ((n - 1) * (n - 2) * (n - 3)) - 3 * (n - 1)^2 / ((n - 2) * (n - 3)) }
# Goodman-Kruskal gamma from the pair counts, by its definition.
gk_gamma <- function(x, y) { s <- sign(outer(x, x, "-")) * sign(outer(y, y, "-"))
  C <- sum(s > 0) / 2; D <- sum(s < 0) / 2; (C - D) / (C + D) }

out("# Reference values for the TCurveFit tests, written by make_reference.R with ", R.version.string, ".")

sets <- list(
  cars = list(x = cars$speed, y = cars$dist),
  women = list(x = women$height, y = women$weight),
  states = list(x = state.x77[, "Income"], y = state.x77[, "Population"]),
  trees = list(x = trees$Girth, y = trees$Volume),
  pressure = list(x = pressure$temperature[-1], y = pressure$pressure[-1]),
  puromycin = list(x = Puromycin$conc[Puromycin$state == "treated"],
                   y = Puromycin$rate[Puromycin$state == "treated"]),
  temphist = local({ h <- hist(airquality$Temp, breaks = seq(55, 100, 5), plot = FALSE)
                     list(x = h$mids, y = h$counts) })
)
for (nm in names(sets)) emit_data(nm, sets[[nm]]$x, sets[[nm]]$y)

# Descriptive statistics and rank correlations.
for (nm in c("cars", "states", "trees")) {
  x <- sets[[nm]]$x; y <- sets[[nm]]$y; d <- x - y
  val(nm, "meanx", mean(x)); val(nm, "meany", mean(y)); val(nm, "meandiff", mean(d))
  val(nm, "sdx", sd(x)); val(nm, "sdy", sd(y)); val(nm, "sddiff", sd(d))
  val(nm, "r", cor(x, y))
  qx <- quantile(x, c(0.25, 0.5, 0.75), type = 6); qy <- quantile(y, c(0.25, 0.5, 0.75), type = 6)
  val(nm, "q1x", qx[1]); val(nm, "q2x", qx[2]); val(nm, "q3x", qx[3])
  val(nm, "q1y", qy[1]); val(nm, "q2y", qy[2]); val(nm, "q3y", qy[3])
  val(nm, "skewx", skew(x)); val(nm, "kurtx", kurt(x)); val(nm, "skewy", skew(y)); val(nm, "kurty", kurt(y))
  val(nm, "tau", cor(x, y, method = "kendall"))
  val(nm, "gamma", gk_gamma(x, y))
  val(nm, "spearman", cor(x, y, method = "spearman"))
  if (!anyDuplicated(x) && !anyDuplicated(y))  # the normal approximation without tie correction
    val(nm, "taup", suppressWarnings(cor.test(x, y, method = "kendall", exact = FALSE,
                                              continuity = FALSE))$p.value)
}

# Straight line, parabola, cubic with significances, centred cubic.
for (nm in c("cars", "women")) {
  x <- sets[[nm]]$x; y <- sets[[nm]]$y
  m1 <- lm(y ~ x); val(nm, "lin_d", coef(m1)[1]); val(nm, "lin_k", coef(m1)[2])
  val(nm, "lin_r2", summary(m1)$r.squared)
  m2 <- lm(y ~ x + I(x^2)); for (i in 1:3) val(nm, paste0("par_k", i - 1), coef(m2)[i])
  val(nm, "par_r2", summary(m2)$r.squared)
  m3 <- lm(y ~ x + I(x^2) + I(x^3)); s3 <- summary(m3)$coefficients
  for (i in 1:4) { val(nm, paste0("poly3_k", i - 1), s3[i, 1]); val(nm, paste0("poly3_p", i - 1), s3[i, 4]) }
  val(nm, "poly3_r2", summary(m3)$r.squared)
  u <- x - mean(x); mc <- lm(y ~ u + I(u^2) + I(u^3))
  sc <- summary(mc)$coefficients
  for (i in 1:4) { val(nm, paste0("cpoly3_k", i - 1), sc[i, 1]); val(nm, paste0("cpoly3_p", i - 1), sc[i, 4]) }
  val(nm, "cpoly3_shift", mean(x))
}

# Fits in transformed variables (lm on the transformed data).
tr <- function(nm, key, fit, k0, k1, k2 = NULL) {
  val(nm, paste0(key, "_k0"), k0); val(nm, paste0(key, "_k1"), k1)
  if (!is.null(k2)) val(nm, paste0(key, "_k2"), k2)
  val(nm, paste0(key, "_r2"), summary(fit)$r.squared)
}
with(sets$pressure, { m <- lm(log(y) ~ x); tr("pressure", "exp", m, exp(coef(m)[1]), coef(m)[2])
  m <- lm(log(y) ~ x + log(x)); tr("pressure", "hoerl", m, exp(coef(m)[1]), exp(coef(m)[2]), coef(m)[3]) })
with(sets$cars, { m <- lm(y ~ log(x)); tr("cars", "log", m, coef(m)[1], coef(m)[2])
  m <- lm(y ~ I(1 / x)); tr("cars", "hyperbol", m, coef(m)[1], coef(m)[2])
  m <- lm(I(1 / y) ~ log(x)); tr("cars", "recilog", m, coef(m)[1], coef(m)[2]) })
with(sets$trees, { m <- lm(log(y) ~ log(x)); tr("trees", "power", m, exp(coef(m)[1]), coef(m)[2]) })
with(sets$women, { m <- lm(I(1 / y) ~ x); tr("women", "recilin", m, coef(m)[1], coef(m)[2]) })
with(sets$puromycin, { m <- lm(I(1 / y) ~ I(1 / x)); tr("puromycin", "recihyperbol", m, coef(m)[1], coef(m)[2]) })
with(sets$temphist, { m <- lm(log(y) ~ x + I(x^2)); b <- coef(m)
  tr("temphist", "gauss", m, exp(b[1] - b[2]^2 / (4 * b[3])), -b[2] / (2 * b[3]), sqrt(-1 / (2 * b[3]))) })

# Natural cubic spline (ties merged at their mean y) and the smoothing
# spline at these points.
at <- c(3, 4, 4.5, 7.25, 10, 13.5, 20, 24.9, 25, 27)
for (i in seq_along(at)) val("cars", paste0("at", i), at[i])
sf <- splinefun(cars$speed, cars$dist, method = "natural", ties = mean)
for (i in seq_along(at)) val("cars", paste0("natural", i), sf(at[i]))
# Our criterion (1 - s) sum (y - g)^2 + s h^3 / 6 int g''^2 is R's
# sum (y - g)^2 + lambda int_0^1 g''(t)^2 dt with x scaled to t in [0, 1]
# (range L) for lambda = s / (1 - s) h^3 / 6 / L^3.
ux <- sort(unique(cars$speed)); L <- diff(range(ux)); h <- L / (length(ux) - 1)
for (s in c(0.5, 0.9)) {
  ss <- smooth.spline(cars$speed, cars$dist, lambda = s / (1 - s) * h^3 / 6 / L^3, all.knots = TRUE)
  g <- predict(ss, cars$speed)$y
  key <- paste0("smooth", s * 10, "_")
  val("cars", paste0(key, "fq"), 1 - sum((cars$dist - g)^2) / sum((cars$dist - mean(cars$dist))^2))
  for (i in seq_along(at)) val("cars", paste0(key, i), predict(ss, at[i])$y)
}
