// The boards' periods, by UTC: all time, the ISO week (Monday to Sunday) and the day. Each
// period's board has its own key, named by the period it covers, and lives a little longer than it.

export const PERIODS = Object.freeze(['all', 'week', 'day']);

const DAY_MS = 86_400_000;

/** The ISO week of a UTC date as "2027-W01". */
export function isoWeek(date) {
  const day = new Date(Date.UTC(date.getUTCFullYear(), date.getUTCMonth(), date.getUTCDate()));
  const weekday = day.getUTCDay() || 7;
  day.setUTCDate(day.getUTCDate() + 4 - weekday); // the week's Thursday names its year
  const yearStart = Date.UTC(day.getUTCFullYear(), 0, 1);
  const week = Math.ceil(((day - yearStart) / DAY_MS + 1) / 7);
  return `${day.getUTCFullYear()}-W${String(week).padStart(2, '0')}`;
}

/** Which board of `period` a moment falls in ("all", "2027-W01", "2027-01-02"). */
export function periodName(period, date) {
  if (period === 'all') return 'all';
  if (period === 'week') return isoWeek(date);
  if (period === 'day') return date.toISOString().slice(0, 10);
  throw new Error(`unknown period "${period}"`);
}

/** Seconds a period's board is kept after it is last written; the all-time board is kept for good. */
export const PERIOD_KEEP_SECONDS = Object.freeze({ all: 0, week: 15 * 86_400, day: 3 * 86_400 });
