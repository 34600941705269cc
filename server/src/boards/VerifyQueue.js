// The job queue between the servers that take submissions and the verifiers that replay them:
// one BullMQ queue in the shared Redis, a job per submission, named by the submission's id.
import { Queue } from 'bullmq';

export const QUEUE_NAME = 'verify';
export const QUEUE_PREFIX = 'st:queue';

export function verifyQueue(connection) {
  return new Queue(QUEUE_NAME, {
    connection,
    prefix: QUEUE_PREFIX,
    // A verifier that dies mid-replay leaves its job to another; a job that fails twice is settled
    // by the worker as refused, so failures here are the verifier's own faults.
    defaultJobOptions: { attempts: 2, removeOnComplete: 1000, removeOnFail: 1000 },
  });
}

export function queueVerification(queue, submissionId) {
  return queue.add('submission', { submission: submissionId }, { jobId: submissionId });
}
