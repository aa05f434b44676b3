import { useQueryClient } from '@tanstack/react-query';
import { useEffect, useRef } from 'react';
import { t } from '../../lib/translate';
import { BADGE_PERIOD_DAYS, followupKeys, useFollowups } from './api/followups';

interface FollowupBadgeProps {
  clinicId: string;
  /** True while the follow-up list is the current page. */
  onFollowupPage: boolean;
}

/**
 * The number of follow-up contacts due, beside the "Agenda" entry. Read again
 * when the clinic changes and whenever the user enters or leaves the list
 * (where lines are answered); hidden at zero and when the read fails.
 */
export function FollowupBadge({ clinicId, onFollowupPage }: FollowupBadgeProps) {
  const client = useQueryClient();
  const followups = useFollowups(clinicId, BADGE_PERIOD_DAYS);
  const seen = useRef(onFollowupPage);
  useEffect(() => {
    if (seen.current === onFollowupPage) return;
    seen.current = onFollowupPage;
    void client.invalidateQueries({ queryKey: followupKeys.list(clinicId, BADGE_PERIOD_DAYS) });
  }, [client, clinicId, onFollowupPage]);

  const n = followups.isError ? 0 : (followups.data?.length ?? 0);
  if (n <= 0) return null;
  const label = t('{n} contatos para hoje', { n });
  return (
    <span className="nav-badge" role="img" aria-label={label} title={label}>
      {n}
    </span>
  );
}
