import * as Menu from '@radix-ui/react-dropdown-menu';
import { useState } from 'react';
import { Link, useLocation, useNavigate } from 'react-router';
import { useFeatures } from '../data/features';
import { useSession } from '../data/session';
import { formatDate } from '../lib/format-date';
import { APP_VERSION, BUILD_DATE } from '../lib/settings';
import { language, setLanguage, t } from '../lib/translate';
import { useDialogs } from '../ui/dialogs';
import { useMayLeave } from '../ui/unsaved-guard';
import { FollowupBadge } from '../records/followups/followup-badge';
import { initials, isActive, NAV_GROUPS } from './navigation-model';
import { paths } from '../lib/paths';
import { HelpEntries } from '../guide/help-entries';
import { tourOfPath } from './tour-routes';

export const COLLAPSED_KEY = 'zv-menu-recolhido';

function readCollapsed(): boolean {
  try {
    return localStorage.getItem(COLLAPSED_KEY) === '1';
  } catch {
    return false;
  }
}

/** Whether the sidebar is collapsed; the choice survives restarts. */
export function useCollapsed(): [boolean, (v: boolean) => void] {
  const [collapsed, setCollapsed] = useState(readCollapsed);
  const set = (v: boolean) => {
    setCollapsed(v);
    try {
      localStorage.setItem(COLLAPSED_KEY, v ? '1' : '0');
    } catch {
      // Without storage the choice lasts for this page only.
    }
  };
  return [collapsed, set];
}

interface SidebarProps {
  collapsed: boolean;
  onCollapse: (v: boolean) => void;
  /** The assistant panel's state, kept by the frame. */
  assistantOpen?: boolean;
  onToggleAssistant?: () => void;
}

/** The navigation sidebar of the clinic frame. */
export function Sidebar({ collapsed, onCollapse, assistantOpen, onToggleAssistant }: SidebarProps) {
  const { pathname } = useLocation();
  const [open, setOpen] = useState(false);
  const [openedOn, setOpenedOn] = useState(pathname);
  // Below 900 px the opened menu closes on every route change.
  if (openedOn !== pathname) {
    setOpenedOn(pathname);
    setOpen(false);
  }

  if (collapsed) {
    return (
      <aside className="sidebar sidebar-collapsed" aria-label={t('Menu')}>
        <span className="mark" aria-hidden="true">
          ZV
        </span>
        <button
          type="button"
          className="icon-btn collapse-btn"
          aria-label={t('Mostrar o menu')}
          title={t('Mostrar o menu')}
          onClick={() => onCollapse(false)}
        >
          »
        </button>
      </aside>
    );
  }

  return (
    <aside className="sidebar" data-open={open} aria-label={t('Menu')}>
      <div className="brand">
        <span className="mark" aria-hidden="true">
          ZV
        </span>
        <span className="brand-name">Zelvana</span>
        <button
          type="button"
          className="icon-btn menu-toggle"
          aria-expanded={open}
          onClick={() => setOpen(!open)}
        >
          {open ? t('Fechar') : t('Menu')}
        </button>
        <button
          type="button"
          className="icon-btn collapse-btn"
          aria-label={t('Recolher o menu')}
          title={t('Recolher o menu')}
          onClick={() => onCollapse(true)}
        >
          «
        </button>
      </div>
      <ClinicSwitcher />
      <Navigation pathname={pathname} />
      <HelpGroup
        pathname={pathname}
        assistantOpen={assistantOpen}
        onToggleAssistant={onToggleAssistant}
      />
      <div className="sidebar-foot">
        <AccountMenu />
        <p className="version-line" title={t('Versão do Zelvana e data da última atualização')}>
          {t('Versão')} {APP_VERSION} · {formatDate(BUILD_DATE)}
        </p>
      </div>
    </aside>
  );
}

function ClinicSwitcher() {
  const session = useSession();
  const mayLeave = useMayLeave();
  const current = session.clinic;
  if (!current) return null;
  if (session.memberships.length <= 1) {
    return (
      <div className="clinic-box">
        <div className="clinic-name">{current.clinicName}</div>
      </div>
    );
  }
  return (
    <div className="clinic-box">
      <label className="clinic-label" htmlFor="clinic-switcher">
        {t('Clínica')}
      </label>
      <div className="clinic-picker">
        <span className="clinic-name">{current.clinicName}</span>
        <span aria-hidden="true">▾</span>
        <select
          id="clinic-switcher"
          value={current.clinicId}
          onChange={async (e) => {
            const id = e.target.value;
            if (await mayLeave()) session.selectClinic(id);
          }}
        >
          {session.memberships.map((m) => (
            <option key={m.clinicId} value={m.clinicId}>
              {m.clinicName}
            </option>
          ))}
        </select>
      </div>
    </div>
  );
}

function Navigation({ pathname }: { pathname: string }) {
  const features = useFeatures();
  const clinicId = useSession().clinic?.clinicId ?? '';
  return (
    <nav className="nav" aria-label={t('Navegação principal')}>
      {NAV_GROUPS.map((group, i) => (
        <div key={group.title ?? `divider-${i}`}>
          {group.title ? (
            <p className="nav-group-title">{t(group.title)}</p>
          ) : (
            <div className="nav-divider" role="separator" />
          )}
          <ul>
            {group.entries
              .filter((e) => !e.feature || features.has(e.feature))
              .map((e) => (
                <li key={e.to}>
                  <Link
                    className="nav-link"
                    to={e.to}
                    aria-current={isActive(e, pathname) ? 'page' : undefined}
                  >
                    {t(e.label)}
                    {e.to === paths.agenda.pattern && clinicId && (
                      <FollowupBadge
                        key={clinicId}
                        clinicId={clinicId}
                        onFollowupPage={pathname.startsWith(paths.followups.pattern)}
                      />
                    )}
                  </Link>
                </li>
              ))}
          </ul>
        </div>
      ))}
    </nav>
  );
}

/** The "Ajuda" group: the assistant, the page's tour, the quick guide and the videos. */
function HelpGroup({
  pathname,
  assistantOpen,
  onToggleAssistant,
}: { pathname: string } & Pick<SidebarProps, 'assistantOpen' | 'onToggleAssistant'>) {
  const features = useFeatures();
  const assistant =
    onToggleAssistant && (features.has('assistente') || features.inTest('assistente'));
  return (
    <nav className="nav nav-help" aria-label={t('Ajuda')}>
      <p className="nav-group-title">{t('Ajuda')}</p>
      <ul>
        {assistant && (
          <li>
            <button
              type="button"
              className="nav-link nav-button"
              aria-expanded={assistantOpen ?? false}
              onClick={onToggleAssistant}
            >
              <span>{t('Perguntar ao assistente')}</span>
              {features.inTest('assistente') && <span className="nav-test-mark">{t('teste')}</span>}
            </button>
          </li>
        )}
        <HelpEntries tourCode={tourOfPath(pathname)} />
      </ul>
    </nav>
  );
}

function AccountMenu() {
  const session = useSession();
  const dialogs = useDialogs();
  const mayLeave = useMayLeave();
  const navigate = useNavigate();
  const { pathname } = useLocation();
  const [open, setOpen] = useState(false);
  const [openedOn, setOpenedOn] = useState(pathname);
  if (openedOn !== pathname) {
    setOpenedOn(pathname);
    setOpen(false);
  }
  const email = session.session?.email ?? '';
  const name = session.fullName?.trim() || email;
  return (
    <Menu.Root open={open} onOpenChange={setOpen}>
      <Menu.Trigger asChild>
        <button
          type="button"
          className="account-card"
          aria-label={t('Conta de {n}: abrir o menu', { n: name })}
        >
          <span className="initials" aria-hidden="true">
            {initials(session.fullName, email)}
          </span>
          <span className="account-text">
            <span>{name}</span>
            {name !== email && (
              <span className="account-email" title={email}>
                {email}
              </span>
            )}
          </span>
        </button>
      </Menu.Trigger>
      <Menu.Portal>
        <Menu.Content className="menu" side="top" align="start" sideOffset={6}>
          <Menu.Item className="menu-item" onSelect={() => navigate(paths.account.pattern)}>
            {t('Minha conta')}
          </Menu.Item>
          <Menu.Separator className="menu-separator" />
          <Menu.Label className="menu-label">{t('Idioma')}</Menu.Label>
          <Menu.RadioGroup
            value={language()}
            onValueChange={async (v) => {
              if (v !== language() && (await mayLeave())) setLanguage(v === 'es' ? 'es' : 'pt');
            }}
          >
            {(
              [
                ['pt', 'Português'],
                ['es', 'Español'],
              ] as const
            ).map(([id, label]) => (
              <Menu.RadioItem key={id} value={id} className="menu-item" lang={id}>
                <span className="menu-check" aria-hidden="true">
                  <Menu.ItemIndicator>✓</Menu.ItemIndicator>
                </span>
                {label}
              </Menu.RadioItem>
            ))}
          </Menu.RadioGroup>
          <Menu.Separator className="menu-separator" />
          <Menu.Item
            className="menu-item"
            onSelect={async () => {
              if (await mayLeave()) await session.signOut((text) => dialogs.confirm(text));
            }}
          >
            {t('Sair')}
          </Menu.Item>
        </Menu.Content>
      </Menu.Portal>
    </Menu.Root>
  );
}
