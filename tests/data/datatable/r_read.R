# Reads r_read.csv (written by TDataTable::ExportAsCSV with full precision,
# column and row names) with R's read.csv and writes every value, column by
# column, as a hexadecimal double to r_read_values.txt.
#   Rscript r_read.R     (run in this folder)
x <- read.csv("r_read.csv", row.names = 1)
v <- unlist(x, use.names = FALSE)
out <- c("# Values R's read.csv reads from r_read.csv, column by column (r_read.R).",
         sprintf("%a", v))
writeLines(out, "r_read_values.txt")
