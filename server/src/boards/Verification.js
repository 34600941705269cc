// What a verifier makes of one submission: replays it with the build that recorded it and settles
// it as "ranked" (the replay ended as recorded, one game over, with the claimed score; `game` then
// names the recording's content), "refused" with the reason, or "unverified" when this server
// holds no such build. A browser recording is replayed by the page build's module in Node.
import { createHash } from 'node:crypto';
import { checkRecording, RecordingRefused } from './RecordingCheck.js';
import { replayRecording } from './ReplayRun.js';

/** The outcome ({status, reason, detail}) of replaying `submission` from its packed recording. */
export async function verify(submission, packed, { catalog, timeoutMs }) {
  const refused = (reason, detail) => ({ status: 'refused', reason, detail });
  const build = catalog.find(submission.version, submission.platform);
  if (build.unverified) return { status: 'unverified', reason: 'unknown-build', detail: build.unverified };
  if (!packed) return refused('damaged', 'the recording is gone');
  let recording;
  try {
    recording = checkRecording(packed, { game: submission.game, seed: submission.seed });
  } catch (error) {
    if (error instanceof RecordingRefused) return refused(error.reason, error.message);
    throw error;
  }
  const run = await replayRecording(build, recording.text, { timeoutMs });
  const said = run.stderr.replace(/^sticktower: /, '');
  if (run.timedOut) return refused('too-long', `the replay took over ${Math.round(timeoutMs / 1000)} s`);
  if (run.code === 2) return refused('damaged', said || 'the game refused the recording');
  if (run.code === 1 && /ended otherwise/.test(said)) return refused('replay-differs', said);
  if (run.code !== 0 || !run.report) {
    throw new Error(`the replay failed (exit ${run.code ?? run.signal}): ${said}`);
  }
  const scores = run.report.scores ?? [];
  if (run.report.games_started !== 1 || run.report.games_over !== 1 || scores.length !== 1) {
    return refused('not-one-game', `the replay started ${run.report.games_started ?? 0} games and ended ${run.report.games_over ?? 0}, not one`);
  }
  if (scores[0] !== submission.score) {
    return refused('different-score', `the replay ends with ${scores[0]}, not ${submission.score}`);
  }
  // Names the game played, however it was packed, so that one game is ranked once.
  const game = createHash('sha256').update(recording.text, 'latin1').digest('hex');
  return { status: 'ranked', reason: '', detail: '', score: scores[0], game };
}
